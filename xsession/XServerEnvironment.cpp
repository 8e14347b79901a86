#include "xsession/XServerEnvironment.h"

#include "xsession/ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The X server that holds a display number writes its process id into the number's lock file.
bool lockHeldBy(const std::string& lock, pid_t pid) {
    std::ifstream in(lock);
    long holder = 0;
    return static_cast<bool>(in >> holder) && holder == static_cast<long>(pid);
}

bool windowManagerRunning(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                       &type, &format, &count, &after, &data) == Success &&
                    count == 1;
    if (data) XFree(data);
    return ok;
}

bool clientListed(Display* display, ::Window window) {
    const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const long* windows = reinterpret_cast<const long*>(data);
        found = std::find(windows, windows + count, static_cast<long>(window)) != windows + count;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

bool XServerEnvironment::start(bool withWindowManager, const std::vector<std::string>& serverOptions) {
    for (int n = 90; n < 160; ++n) {
        const std::string number = std::to_string(n);
        std::string lock = "/tmp/.X";
        lock.append(number).append("-lock");
        std::string socket = "/tmp/.X11-unix/X";
        socket.append(number);
        if (exists(lock) || exists(socket)) continue;
        std::string display = ":";
        display.append(number);
        // -noreset: a server without a window manager would otherwise reset when the probe below
        // disconnects, and refuse the first client that connects during the reset.
        std::vector<std::string> command = {"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                            "-noreset"};
        command.insert(command.end(), serverOptions.begin(), serverOptions.end());
        xvfb_ = startChildProcess(command, "", true);
        if (xvfb_ < 0) {
            failure_ = "fork failed";
            return false;
        }
        Display* probe = nullptr;
        bool died = false;
        waitFor(
            [&] {
                if (childExited(xvfb_)) {
                    died = true;
                    return true;
                }
                probe = XOpenDisplay(display.c_str());
                return probe != nullptr;
            },
            5000);
        // A server that died lost the number to another one (whose socket we may have reached);
        // one started at the same moment by another test may also still be on its way out, so
        // the number is ours only when the lock names our server.
        if (!died && childExited(xvfb_)) died = true;
        if (!died && probe && !lockHeldBy(lock, xvfb_)) {
            XCloseDisplay(probe);
            probe = nullptr;
        }
        if (died || !probe) {
            if (probe) XCloseDisplay(probe);
            if (died) xvfb_ = -1;
            stopChildProcess(xvfb_);
            failure_ = "Xvfb did not start on " + display;
            continue;
        }
        display_ = display;
        if (!withWindowManager) {
            XCloseDisplay(probe);
            ready_ = true;
            return true;
        }
        openbox_ = startChildProcess({"openbox"}, display, true);
        bool managed = waitFor([&] { return windowManagerRunning(probe); }, 5000);
        // openbox announces itself before it manages new windows (a window mapped in between stays
        // unmanaged): map probe windows until one gets listed.
        for (int attempt = 0; managed && attempt < 10; ++attempt) {
            const ::Window w = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 50, 50, 0, 0, 0);
            XMapWindow(probe, w);
            XSync(probe, False);
            const bool listed = waitFor([&] { return clientListed(probe, w); }, 500);
            XDestroyWindow(probe, w);
            XSync(probe, False);
            if (listed) break;
            if (attempt == 9) managed = false;
        }
        XCloseDisplay(probe);
        if (!managed) {
            failure_ = "openbox did not start on " + display;
            stop();
            return false;
        }
        ready_ = true;
        return true;
    }
    if (failure_.empty()) failure_ = "no free display number";
    return false;
}

void XServerEnvironment::stop() {
    for (auto& action : atStop_) action();
    atStop_.clear();
    ready_ = false;
    stopChildProcess(openbox_);
    stopChildProcess(xvfb_);
}
