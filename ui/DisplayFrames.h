#pragma once
// The board display's frames at the control cycle's pace. Each repaint the cycle asks for is one
// paint of the display into a canvas; the control is redrawn only when that frame differs from the
// one it shows. While the user just watches, most frames repeat, and a repeated frame costs the
// paint into memory but no window-system drawing.

#include <cstdint>

#include "imaging/PixelBitmap.h"
#include "ui/WendrelDisplay.h"

class DisplayFrames {
public:
    explicit DisplayFrames(WendrelDisplay& display) : display_(display) {}

    // Paints the display into a width x height frame (the paint counter and the blink phase
    // advance). True when the frame differs from the one shown so far, which it then replaces.
    bool render(std::int32_t width, std::int32_t height);

    // The frame to put on the control.
    const PixelBitmap& shown() const { return shown_; }

private:
    WendrelDisplay& display_;
    PixelBitmap shown_;
    PixelBitmap next_;
};
