#pragma once
// The one image type recognition works on: an owned 24-bit raster, rows from the top,
// each pixel three bytes in the order blue, green, red, rows packed without padding.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/Geometry.h"

// 0x00BBGGRR: red in the lowest byte, green next, blue in the third.
using Colour = std::uint32_t;

constexpr Colour makeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) | (static_cast<Colour>(blue) << 16);
}
constexpr std::uint8_t redOf(Colour c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t greenOf(Colour c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t blueOf(Colour c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

struct Bgr {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};

class PixelBitmap {
public:
    PixelBitmap() = default;
    // A bitmap of the given size, every pixel set to `fill`. Sizes below 1 give an empty bitmap.
    PixelBitmap(std::int32_t width, std::int32_t height, Bgr fill = {});

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // Bytes of row y: width * 3 bytes, blue, green, red per pixel.
    std::uint8_t* row(std::int32_t y) { return pixels_.data() + static_cast<std::size_t>(y) * stride(); }
    const std::uint8_t* row(std::int32_t y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride(); }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * 3; }

    std::vector<std::uint8_t>& bytes() { return pixels_; }
    const std::vector<std::uint8_t>& bytes() const { return pixels_; }

    bool contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Unchecked access; callers keep (x, y) inside the bitmap.
    Bgr at(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * 3;
        return {p[0], p[1], p[2]};
    }
    void set(std::int32_t x, std::int32_t y, Bgr colour) {
        std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * 3;
        p[0] = colour.blue;
        p[1] = colour.green;
        p[2] = colour.red;
    }

    friend bool operator==(const PixelBitmap&, const PixelBitmap&) = default;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

inline Bgr toBgr(Colour c) { return {blueOf(c), greenOf(c), redOf(c)}; }
inline Colour toColour(Bgr p) { return makeColour(p.red, p.green, p.blue); }
