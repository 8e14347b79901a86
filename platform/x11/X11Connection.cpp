#include "platform/x11/X11Connection.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/x11/X11Desktop.h"

namespace {

// Xlib has one error handler per process. Ours counts errors on the connections of this back
// end and lets the call that caused them fail; errors on other connections (a GUI toolkit's)
// go to the handler that was installed before.

std::mutex gDisplaysMutex;
std::set<Display*> gOurDisplays;
XErrorHandler gPreviousHandler = nullptr;
std::atomic<std::uint64_t> gErrorCount{0};
std::once_flag gHandlerOnce;

int HandleXError(Display* display, XErrorEvent* event) {
    bool ours = false;
    {
        std::lock_guard<std::mutex> lock(gDisplaysMutex);
        ours = gOurDisplays.count(display) != 0;
    }
    if (ours || !gPreviousHandler) {
        gErrorCount.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    return gPreviousHandler(display, event);
}

void InstallErrorHandler() {
    std::call_once(gHandlerOnce, [] { gPreviousHandler = XSetErrorHandler(HandleXError); });
}

const char* gDisplayLostLine = nullptr;

int HandleDisplayLost(Display*) {
    // Xlib must not be called again, nor may the handler return: only async-signal-safe calls.
    const std::size_t length = std::strlen(gDisplayLostLine);
    ssize_t ignored = write(STDERR_FILENO, gDisplayLostLine, length);
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    _exit(1);
}

}  // namespace

void EndProcessWhenDisplayLost(const char* line) {
    gDisplayLostLine = line;
    XSetIOErrorHandler(HandleDisplayLost);
}

X11Connection::X11Connection(const std::string& displayName) {
    InstallErrorHandler();
    display_ = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display_) return;
    {
        std::lock_guard<std::mutex> lock(gDisplaysMutex);
        gOurDisplays.insert(display_);
    }
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);
    events_ = std::make_unique<X11EventWatch>(display_, root_);
}

X11Connection::~X11Connection() {
    if (!display_) return;
    events_.reset();
    {
        std::lock_guard<std::mutex> lock(gDisplaysMutex);
        gOurDisplays.erase(display_);
    }
    XCloseDisplay(display_);
}

std::uint64_t X11Connection::errorCount() { return gErrorCount.load(); }
