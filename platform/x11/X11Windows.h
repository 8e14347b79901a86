#pragma once
// Windows on the X11 back end, as the window manager shows them through EWMH
// (_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW, _NET_FRAME_EXTENTS, _NET_WM_NAME, WM_CLASS,
// WM_STATE) and as the server's window tree holds them; and the screen's size and scale.

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"
#include "platform/x11/X11Connection.h"

class X11Windows {
public:
    explicit X11Windows(const X11Connection& connection);
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    // As the WindowSystem calls of the same names.
    std::optional<ScreenRect> windowRect(WindowHandle window) const;
    std::vector<WindowHandle> topLevelWindows() const;
    std::vector<WindowHandle> descendantWindows(WindowHandle parent) const;
    std::optional<std::vector<ScreenRect>> windowsInFront(WindowHandle window) const;
    bool isWindow(WindowHandle window) const;
    bool isVisible(WindowHandle window) const;
    bool isMinimised(WindowHandle window) const;
    bool isMaximised(WindowHandle window) const;
    bool isShown(WindowHandle window) const;
    std::string className(WindowHandle window) const;
    std::string windowTitle(WindowHandle window) const;
    WindowHandle parentWindow(WindowHandle window) const;
    WindowHandle windowFromPoint(Point screen) const;
    WindowHandle foregroundWindow();
    bool setForegroundWindow(WindowHandle window);
    bool resizeWindow(WindowHandle window, std::int32_t width, std::int32_t height);
    ScreenSize screenSize() const;
    // As X11Desktop::dpiSum.
    std::int32_t dpiSum() const;
    static const BrowserClassNames& browserClassNames();

private:
    // The two requests that tell whether a window is minimised, sent together.
    struct MinimisedQuery;

    bool attributes(Window window, XWindowAttributes& attrs) const;
    bool hasWmState(Window window) const;
    Window xParent(Window window) const;
    std::vector<Window> xChildren(Window window) const;
    Window clientInside(Window window, int depth = 0) const;
    Window topLevelOf(Window window) const;
    bool windowManagerRunning() const;
    MinimisedQuery askMinimised(Window window) const;
    bool minimised(const MinimisedQuery& query) const;
    std::optional<Window> activeClient();

    const X11Connection& x_;
    Atom netClientListStacking_ = None;
    Atom netActiveWindow_ = None;
    Atom netFrameExtents_ = None;
    Atom netWmName_ = None;
    Atom netWmState_ = None;
    Atom netWmStateHidden_ = None;
    Atom netWmStateMaximisedHorizontally_ = None;
    Atom netWmStateMaximisedVertically_ = None;
    Atom netSupportingWmCheck_ = None;
    Atom utf8String_ = None;
    Atom wmState_ = None;
    // _NET_ACTIVE_WINDOW as last read (empty when the root has none); read again after the server
    // reports a change of it.
    bool activeWindowKnown_ = false;
    std::optional<Window> activeWindow_;
};
