#pragma once
// The one connection to the X server that the capture, window and input units of the X11 back end
// share: the display, its default screen and root window, the reports the server sends unasked,
// and the errors the server reports about its requests, which reach the call that sent them
// through an X11ErrorTrap.

#include <X11/Xlib.h>
#include <X11/Xlib-xcb.h>

#include <atomic>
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
    bool checked(Requests&& requests) const;

private:
    friend class X11ErrorTrap;
    // The process's X error handler.
    static int noteError(Display* display, XErrorEvent* event);

    Display* display_ = nullptr;
    // The serial number of the latest request the server refused; 0 before any.
    std::atomic<unsigned long> lastFailedRequest_{0};
    Window root_ = None;
    int screen_ = 0;
    std::unique_ptr<X11EventWatch> events_;
};

// Tells whether the server refused any request sent on one connection while the trap exists;
// errors about earlier requests, and errors on other connections, are not its. Requests whose
// replies Xlib waits for report their errors to the call as well; a trap is for the one-way ones.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(const X11Connection& connection)
        : connection_(connection), firstRequest_(NextRequest(connection.display())) {}
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to have handled every request sent so far (one round trip).
    bool failed() const {
        XSync(connection_.display(), False);
        return connection_.lastFailedRequest_ >= firstRequest_;
    }

private:
    const X11Connection& connection_;
    unsigned long firstRequest_;
};

template <typename Requests>
bool X11Connection::checked(Requests&& requests) const {
    const X11ErrorTrap trap(*this);
    requests();
    return !trap.failed();
}
