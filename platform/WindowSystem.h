#pragma once
// The window manager as the recognition sees it: top-level windows front to back, their classes,
// titles and outer rectangles, the window tree, the foreground window, and screen copies
// (inherited from ScreenSource). Every query on a window that does not exist (any more) fails
// quietly: false, an empty string, an empty list or kNoWindow.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/ScreenSource.h"
#include "imaging/WindowHandle.h"
#include "platform/PlatformTypes.h"
#include "util/Geometry.h"

// Parts of class names (compared case-sensitively) by which a window system shows browser main
// windows: Chromium-based browsers, whose page area can be fitted, and the others.
struct BrowserClassNames {
    std::vector<std::string_view> chromium;
    std::vector<std::string_view> other;
};

class WindowSystem : public ScreenSource {
public:
    ~WindowSystem() override = default;

    // Every top-level window once, frontmost first.
    virtual std::vector<WindowHandle> topLevelWindows() const = 0;
    // Every descendant of `parent` (children, their children, ...), each parent before its children.
    virtual std::vector<WindowHandle> descendantWindows(WindowHandle parent) const = 0;

    virtual bool isWindow(WindowHandle window) const = 0;
    // A minimised window still counts as visible, as on Windows; test isMinimised as well. A
    // window that does not exist (any more) is not visible.
    virtual bool isVisible(WindowHandle window) const = 0;
    virtual bool isMinimised(WindowHandle window) const = 0;
    // Visible and not minimised, so that the window can be seen on the screen.
    virtual bool isShown(WindowHandle window) const { return isVisible(window) && !isMinimised(window); }
    // Maximised by the user: the window fills the screen's work area and is never resized. A window
    // system that cannot tell answers false.
    virtual bool isMaximised(WindowHandle) const { return false; }

    virtual std::string className(WindowHandle window) const = 0;
    virtual std::string windowTitle(WindowHandle window) const = 0;

    // The parent window; the desktop window for a top-level window; kNoWindow for the desktop
    // window itself and for a window that does not exist.
    virtual WindowHandle parentWindow(WindowHandle window) const = 0;
    // The deepest visible window under a screen point; the desktop window where no window is.
    virtual WindowHandle windowFromPoint(Point screen) const = 0;

    virtual WindowHandle foregroundWindow() const = 0;
    // Asks for `window` to become the foreground window; false when the request failed.
    virtual bool setForegroundWindow(WindowHandle window) = 0;
    // Resizes the outer rectangle to width x height, keeping position and stacking order.
    virtual bool resizeWindow(WindowHandle window, std::int32_t width, std::int32_t height) = 0;

    // The outer rectangles of every window shown in front of the top-level window that holds
    // `window`, as the screen stacks them: managed windows of every layer, and windows no window
    // manager handles (menus, tooltips, notifications, a browser's popups). Nothing when that
    // top-level window is not in the stacking order. This one goes by topLevelWindows; a back end
    // whose popups that list leaves out replaces it.
    virtual std::optional<std::vector<ScreenRect>> windowsInFront(WindowHandle window) const;
    // Size of the primary screen in pixels.
    virtual ScreenSize screenSize() const = 0;

    // The class names of this window system's browsers.
    virtual const BrowserClassNames& browserClassNames() const = 0;
};
