/*
 * Builds a bitmap of the given size with every pixel set to one colour.
 */
#include "imaging/PixelBitmap.h"

PixelBitmap::PixelBitmap(std::int32_t width, std::int32_t height, Bgr fill) {
    if (width < 1 || height < 1) return;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);  // zeroed: black
    // A black fill is already done by the zeroed resize, so the loop is skipped.
    if (fill == Bgr{}) return;
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = fill.blue;
        pixels_[i + 1] = fill.green;
        pixels_[i + 2] = fill.red;
    }
}
