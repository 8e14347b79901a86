#pragma once
// Screen copies on the Win32 back end: BitBlt from the screen's drawing context into a 32-bit
// section, the pixels repacked as on X11. The source is clipped to the virtual screen first: a
// rectangle crossing its edge comes back all black from some systems (Wine) while BitBlt reports
// success. What lies off the screen is black, as on X11.

#include <windows.h>

#include "imaging/PixelBitmap.h"
#include "util/Geometry.h"

// The virtual screen (every monitor; left and top may be negative), inclusive edges.
Region virtualScreen();

class Win32Capture {
public:
    Win32Capture();
    ~Win32Capture();
    Win32Capture(const Win32Capture&) = delete;
    Win32Capture& operator=(const Win32Capture&) = delete;

    // As ScreenSource::copyScreen.
    bool copyScreen(const Region& region, PixelBitmap& out);

private:
    // A top-down 32-bit section of at least that size, selected into memory_.
    bool ensureSection(std::int32_t width, std::int32_t height);

    HDC memory_ = nullptr;
    HBITMAP section_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};
