/*
 * Double-buffers display paints, so the control is redrawn only when a newly painted frame differs
 * from the shown one.
 */
#include "ui/DisplayFrames.h"

#include <utility>

bool DisplayFrames::render(std::int32_t width, std::int32_t height) {
    if (next_.width() != width || next_.height() != height) next_ = PixelBitmap(width, height);
    display_.paint(next_);
    if (next_ == shown_) return false;
    std::swap(next_, shown_);
    return true;
}
