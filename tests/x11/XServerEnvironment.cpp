/*
 * Starts a private Xvfb server for tests, optionally with openbox on it, and shuts both down
 * again. start takes the first display number from 90 to 159 that has no lock file and no socket,
 * spawns Xvfb there, and polls with a probe connection until the server answers or dies. With a
 * window manager, it then waits until openbox announces itself and actually lists a window that
 * was mapped. stop runs the registered atStop_ actions, then kills openbox before Xvfb. The child
 * pids live in xvfb_ and openbox_, where -1 means none; Kill both reads and resets them.
 */
#include "XServerEnvironment.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Starts a program whose death follows ours, so a crashed test leaves no server behind.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display) {
    // The parent gets the child's pid, or -1 when fork fails (start checks for this); only the
    // child runs the rest.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // This is set before exec, which keeps it, so the child gets SIGTERM when its parent goes
    // away.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    // Quiet children: openbox complains about its menu file, Xvfb about fonts.
    if (FILE* null = freopen("/dev/null", "w", stderr)) (void)null;
    if (FILE* null = freopen("/dev/null", "w", stdout)) (void)null;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // This is reached only when execvp fails; 127 is the shell's exit code for a program that
    // cannot be found.
    _exit(127);
}

bool Exited(pid_t pid) {
    int status = 0;
    // WNOHANG keeps this a poll. A true result also reaps the child, so its pid must not be
    // signalled afterwards.
    return waitpid(pid, &status, WNOHANG) == pid;
}

void Kill(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Polls up to 100 times at 20 ms intervals, about two seconds, for a clean exit.
    for (int i = 0; i < 100 && !Exited(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Signal 0 only checks that the pid exists. Success means the process has not exited, so it is
    // killed by force and waited for.
    if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

template <typename F>
bool WaitFor(F&& condition, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check after the deadline, so a condition that became true during the final sleep
    // still counts.
    return condition();
}

bool WindowManagerRunning(Display* display) {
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

bool ClientListed(Display* display, ::Window window) {
    const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib returns 32-bit format data as an array of long, whatever the size of long is.
        const long* windows = reinterpret_cast<const long*>(data);
        found = std::find(windows, windows + count, static_cast<long>(window)) != windows + count;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

bool XServerEnvironment::start(bool withWindowManager) {
    for (int n = 90; n < 160; ++n) {
        const std::string number = std::to_string(n);
        std::string lock = "/tmp/.X";
        lock.append(number).append("-lock");
        std::string socket = "/tmp/.X11-unix/X";
        socket.append(number);
        if (Exists(lock) || Exists(socket)) continue;
        std::string display = ":";
        display.append(number);
        xvfb_ = Spawn({"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "");
        if (xvfb_ < 0) {
            failure_ = "fork failed";
            return false;
        }
        Display* probe = nullptr;
        bool died = false;
        WaitFor(
            [&] {
                if (Exited(xvfb_)) {
                    died = true;
                    return true;
                }
                probe = XOpenDisplay(display.c_str());
                return probe != nullptr;
            },
            5000);
        // A server that died lost the number to another one (whose socket we may have reached).
        if (!died && Exited(xvfb_)) died = true;
        if (died || !probe) {
            if (probe) XCloseDisplay(probe);
            // Exited has already reaped the dead server, so its pid is cleared to stop Kill from
            // signalling a pid that may since have been reused.
            if (died) xvfb_ = -1;
            Kill(xvfb_);
            failure_ = "Xvfb did not start on " + display;
            continue;
        }
        display_ = display;
        if (!withWindowManager) {
            XCloseDisplay(probe);
            ready_ = true;
            return true;
        }
        openbox_ = Spawn({"openbox"}, display);
        bool managed = WaitFor([&] { return WindowManagerRunning(probe); }, 5000);
        // openbox announces itself before it manages new windows (a window mapped in between stays
        // unmanaged): map probe windows until one gets listed.
        for (int attempt = 0; managed && attempt < 10; ++attempt) {
            const ::Window w = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 50, 50, 0, 0, 0);
            XMapWindow(probe, w);
            XSync(probe, False);
            const bool listed = WaitFor([&] { return ClientListed(probe, w); }, 500);
            XDestroyWindow(probe, w);
            XSync(probe, False);
            if (listed) break;
            if (attempt == 9) managed = false;
        }
        XCloseDisplay(probe);
        if (!managed) {
            failure_ = "openbox did not start on " + display;
            // Kills both processes and gives up without trying another display number, unlike the
            // case of a failed Xvfb.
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
    Kill(openbox_);
    Kill(xvfb_);
}
