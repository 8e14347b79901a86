#pragma once
// The one connection to the X server that the capture, window and input units of the X11 back end
// share: the display, its default screen and root window, the reports the server sends unasked,
// and the process-wide error handler that turns errors on this connection into failures of the
// call that sent the failing request.

#include <X11/Xlib.h>
#include <X11/Xlib-xcb.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/x11/X11EventWatch.h"

class X11Connection {
public:
    // Connects to `displayName` (the DISPLAY variable when empty). Check connected() afterwards.
    explicit X11Connection(const std::string& displayName);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Null when not connected; every unit checks before it sends anything.
    Display* display() const { return display_; }
    Window root() const { return root_; }
    int screen() const { return screen_; }
    // The same connection seen through xcb, for requests sent together and answered in one round
    // trip. Errors on xcb requests come back with their replies, not through the error handler.
    xcb_connection_t* xcb() const { return XGetXCBConnection(display_); }
    // What the server reports without being asked; null when not connected.
    X11EventWatch* events() const { return events_.get(); }

    // Runs one-way requests, waits for the server to have handled them and reports whether it
    // accepted them.
    template <typename Requests>
    bool checked(Requests&& requests) const {
        const std::uint64_t before = errorCount();
        requests();
        XSync(display_, False);
        return errorCount() == before;
    }
    // X errors seen since the process opened its first connection (vanished windows, refused
    // requests).
    static std::uint64_t errorCount();

private:
    Display* display_ = nullptr;
    Window root_ = None;
    int screen_ = 0;
    std::unique_ptr<X11EventWatch> events_;
};
