#pragma once
// Test fixtures for the board reading: a screen that serves one window from a framebuffer, and
// tiles drawn the way the stand-in game draws them (face top-left pixel at (X0, R), reference
// point at (X0 + 28, R + 5)).

#include <algorithm>
#include <cstdint>
#include <memory>

#include "imaging/PixelBitmap.h"
#include "imaging/ScreenImaging.h"
#include "imaging/ScreenSource.h"
#include "util/Geometry.h"

namespace boardtest {

inline constexpr WindowHandle kDesktop = 1;
inline constexpr WindowHandle kGameWindow = 2;

inline constexpr Bgr kBackground{40, 70, 30};
inline constexpr Bgr kEdgeFace{207, 229, 230};
inline constexpr Bgr kFaceBody{210, 221, 230};
inline constexpr Bgr kRim{150, 180, 190};
inline constexpr Bgr kBand{175, 140, 150};
inline constexpr Bgr kSide{161, 123, 129};
inline constexpr Bgr kNeighbourFace{188, 218, 230};
inline constexpr Bgr kHint{71, 195, 132};

// One window whose outer rectangle is the whole framebuffer.
class FrameScreen : public ScreenSource {
public:
    explicit FrameScreen(PixelBitmap frame) : frame_(std::move(frame)) {}
    WindowHandle desktopWindow() const override { return kDesktop; }
    std::optional<ScreenRect> windowRect(WindowHandle window) const override {
        if (window != kGameWindow && window != kDesktop) return std::nullopt;
        return ScreenRect{0, 0, frame_.width(), frame_.height()};
    }
    bool copyScreen(const Region& region, PixelBitmap& out) override {
        out = PixelBitmap(region.width(), region.height());
        const std::int32_t left = std::max(region.left, 0);
        const std::int32_t right = std::min(region.right, frame_.width() - 1);
        if (left > right) return true;
        for (std::int32_t y = std::max(region.top, 0); y <= std::min(region.bottom, frame_.height() - 1); ++y) {
            const std::uint8_t* from = frame_.row(y) + static_cast<std::size_t>(left) * 3;
            std::copy(from, from + static_cast<std::size_t>(right - left + 1) * 3,
                      out.row(y - region.top) + static_cast<std::size_t>(left - region.left) * 3);
        }
        return true;
    }
    PixelBitmap& frame() { return frame_; }

private:
    PixelBitmap frame_;
};

inline void fill(PixelBitmap& b, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, Bgr c) {
    for (std::int32_t y = top; y <= bottom; ++y)
        for (std::int32_t x = left; x <= right; ++x)
            if (b.contains(x, y)) b.set(x, y, c);
}

// The 12 x 8 picture: six 4 x 4 blocks, each coloured by one hex digit of `design`.
inline Bgr pictureColour(std::uint32_t digit) {
    static constexpr Bgr palette[] = {{20, 20, 200},  {200, 30, 20},  {20, 160, 20},  {10, 10, 10},
                                      {200, 20, 200}, {20, 200, 220}, {90, 40, 120},  {0, 90, 160},
                                      {160, 90, 0},   {60, 0, 60},    {0, 60, 0},     {255, 0, 120},
                                      {120, 255, 0},  {0, 120, 255},  {100, 100, 0},  {0, 0, 90}};
    return palette[digit & 15];
}

inline void drawPicture(PixelBitmap& b, std::int32_t x0, std::int32_t r, std::uint32_t design) {
    for (std::int32_t block = 0; block < 6; ++block) {
        const std::int32_t bx = x0 + 12 + (block % 3) * 4;
        const std::int32_t by = r + 14 + (block / 3) * 4;
        fill(b, bx, by, bx + 3, by + 3, pictureColour(design >> (4 * block)));
    }
}

// One tile with its face's top-left pixel at (x0, r); returns its reference point.
inline Point drawTile(PixelBitmap& b, std::int32_t x0, std::int32_t r, std::uint32_t design) {
    fill(b, x0, r - 2, x0 + 39, r - 1, kBand);
    fill(b, x0 + 36, r - 2, x0 + 39, r + 30, kBand);
    fill(b, x0 + 33, r, x0 + 35, r + 30, kRim);
    fill(b, x0, r + 1, x0 + 32, r + 30, kFaceBody);
    fill(b, x0, r, x0 + 32, r, kEdgeFace);
    fill(b, x0 + 36, r + 28, x0 + 37, r + 28, kSide);
    drawPicture(b, x0, r, design);
    return {x0 + 28, r + 5};
}

// Face top-left pixel of a tile whose reference point is `ref`.
inline Point faceCorner(Point ref) { return {ref.x - 28, ref.y - 5}; }

inline PixelBitmap blankFrame(std::int32_t width = 900, std::int32_t height = 700) {
    return PixelBitmap(width, height, kBackground);
}

// A screen with its imaging object, snapshot taken of the game window.
struct Scene {
    explicit Scene(PixelBitmap frame) : screen(std::move(frame)), imaging(screen) { snap(); }
    void snap() { imaging.TakeSnapshot(kGameWindow); }
    PixelBitmap& frame() { return screen.frame(); }

    FrameScreen screen;
    ScreenImaging imaging;
};

}  // namespace boardtest
