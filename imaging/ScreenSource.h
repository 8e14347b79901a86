#pragma once
// The narrow view of the platform that screen capture needs: the desktop window, a window's
// outer rectangle, and a copy of a screen rectangle as 24-bit pixels.

#include "imaging/PixelBitmap.h"
#include "platform/WindowHandle.h"
#include "util/Geometry.h"

// A window's outer rectangle on the screen with right and bottom one pixel beyond the window.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class ScreenSource {
public:
    virtual ~ScreenSource() = default;

    virtual WindowHandle desktopWindow() const = 0;
    // False when the window does not exist (any more).
    virtual bool windowRect(WindowHandle window, ScreenRect& outer) const = 0;
    // Copies the screen pixels of `region` (inclusive edges, screen coordinates) into a bitmap of
    // the region's size (reusing `out`'s storage when it already has that size). Parts of the
    // region off the screen are filled by the back end; the result is false when the copy failed,
    // and `out` still has the requested size.
    virtual bool copyScreen(const Region& region, PixelBitmap& out) = 0;
};
