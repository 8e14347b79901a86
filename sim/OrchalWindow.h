#pragma once
// A plain Xlib window for the orchal program, kept apart from the game's headers because Xlib's
// macros and typedefs (Region, None, Success) collide with them.

#include <cstdint>
#include <memory>
#include <string>

namespace orchal {

struct WindowEvent {
    enum class Type { Nothing, Mapped, Exposed, Motion, Leave, Press, Close };
    Type type = Type::Nothing;
    int x = 0;       // page coordinates for Motion and Press (negative or beyond: the browser's own parts)
    int y = 0;
    int button = 0;  // 1 = primary
};

class XWindow {
public:
    XWindow();
    ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    // Opens the display and maps a fixed-size window at (x, y) on the screen whose page (what
    // show() draws, width x height) fills it; false with error(). With `browserLook` the page sits
    // in a browser window as Chromium draws one on X11: its own frame at the sides and the bottom,
    // the tab strip and toolbar above the page closed off by a separator line, and its class
    // name ("Chromium").
    bool open(int x, int y, int width, int height, const std::string& title, bool browserLook = false);
    const std::string& error() const { return error_; }
    // Waits up to timeoutMs for the next event; Nothing when none arrived.
    WindowEvent next(int timeoutMs);
    // Shows a frame of 24-bit pixels (blue, green, red; rows top first, no padding).
    void show(const std::uint8_t* bgr, int width, int height);
    // The page's top-left corner on the screen.
    bool screenPosition(int& x, int& y);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace orchal
