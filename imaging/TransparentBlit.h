#pragma once
// Pictures drawn with exact white (0xFFFFFF) left out, at their own size or scaled with
// smoothing. Everything works on PixelBitmaps, so what the board display paints is computed
// without a display; a window only shows the result.

#include <cstdint>
#include <utility>
#include <vector>

#include "imaging/PixelBitmap.h"

// One bit per pixel of a picture: 1 where the picture's pixel is exactly white.
struct TransparencyMask {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bits;  // row by row, 0 or 1

    bool transparent(std::int32_t x, std::int32_t y) const {
        return bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
    }
};

class CTransBmp {
public:
    CTransBmp() = default;
    explicit CTransBmp(PixelBitmap picture) : picture_(std::move(picture)) {}

    const PixelBitmap& picture() const { return picture_; }
    bool empty() const { return picture_.empty(); }

    // A new mask of the picture, built anew for every draw.
    TransparencyMask MakeTransparencyMask() const;

    // Draws the picture with its top-left corner at (x, y); white pixels leave the target as it
    // was. Parts outside the target are clipped.
    void DrawTransparent(PixelBitmap& target, std::int32_t x, std::int32_t y) const;

    // Draws the picture scaled to width x height at (x, y). Every target pixel averages the
    // picture's pixels it covers (area-weighted), and the mask is averaged the same way, so
    // edge pixels blend with the background. At the picture's own size the result equals
    // DrawTransparent.
    void DrawTransparentStretched(PixelBitmap& target, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) const;

private:
    PixelBitmap picture_;
};
