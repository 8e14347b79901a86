#include "platform/x11/X11Connection.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/x11/X11Desktop.h"

namespace {

// Xlib has one error handler per process. Ours notes each error on a connection of this back end
// with that connection, where the trap of the call that sent the request finds it; errors on other
// connections (a GUI toolkit's) go to the handler that was installed before.

std::mutex gConnectionsMutex;
std::map<Display*, X11Connection*> gConnections;
XErrorHandler gPreviousHandler = nullptr;
std::once_flag gHandlerOnce;

const char* gDisplayLostLine = nullptr;

int handleDisplayLost(Display*) {
    // Xlib must not be called again, nor may the handler return: only async-signal-safe calls.
    const std::size_t length = std::strlen(gDisplayLostLine);
    ssize_t ignored = write(STDERR_FILENO, gDisplayLostLine, length);
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    _exit(1);
}

}  // namespace

void endProcessWhenDisplayLost(const char* line) {
    gDisplayLostLine = line;
    XSetIOErrorHandler(handleDisplayLost);
}

int X11Connection::noteError(Display* display, XErrorEvent* event) {
    {
        std::lock_guard<std::mutex> lock(gConnectionsMutex);
        const auto it = gConnections.find(display);
        if (it != gConnections.end()) {
            std::atomic<unsigned long>& last = it->second->lastFailedRequest_;
            last.store(std::max(last.load(), event->serial));
            return 0;
        }
    }
    return gPreviousHandler ? gPreviousHandler(display, event) : 0;
}

X11Connection::X11Connection(const std::string& displayName) {
    std::call_once(gHandlerOnce, [] { gPreviousHandler = XSetErrorHandler(&X11Connection::noteError); });
    display_ = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display_) return;
    {
        std::lock_guard<std::mutex> lock(gConnectionsMutex);
        gConnections[display_] = this;
    }
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);
    events_ = std::make_unique<X11EventWatch>(display_, root_);
}

X11Connection::~X11Connection() {
    if (!display_) return;
    events_.reset();
    {
        std::lock_guard<std::mutex> lock(gConnectionsMutex);
        gConnections.erase(display_);
    }
    XCloseDisplay(display_);
}
