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
    int x = 0;       // window coordinates for Motion and Press
    int y = 0;
    int button = 0;  // 1 = primary
};

class XWindow {
public:
    XWindow();
    ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    // Opens the display and maps a fixed-size window at (x, y) on the screen; false with error().
    bool open(int x, int y, int width, int height, const std::string& title);
    const std::string& error() const { return error_; }
    // Waits up to timeoutMs for the next event; Nothing when none arrived.
    WindowEvent next(int timeoutMs);
    // Shows a frame of 24-bit pixels (blue, green, red; rows top first, no padding).
    void show(const std::uint8_t* bgr, int width, int height);
    // The client area's top-left corner on the screen.
    bool screenPosition(int& x, int& y);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace orchal
