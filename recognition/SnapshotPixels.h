#pragma once
// Pixel tests that the board reading runs straight on the screen snapshot, without cutting a
// bitmap per probe. Regions are in snapshot coordinates with inclusive edges; the parts of a
// region outside the snapshot read as black, as a capture of them would, and black is far from
// every key colour, so those pixels simply never match.

#include <cstdint>

#include "imaging/ChannelTest.h"
#include "imaging/PixelBitmap.h"
#include "util/Geometry.h"

// A key colour with a per-channel tolerance (0 to 255), for the channel test on BGR pixels.
struct ColourKey {
    KeyRun run;  // the key 16 times; its first three bytes are the key's blue, green and red
    ChannelTest test;

    static constexpr ColourKey From(Colour colour, std::int32_t tolerance) {
        return {KeyRun(colour), ChannelTest(tolerance)};
    }
    // `p` points at the pixel's blue byte.
    constexpr bool matches(const std::uint8_t* p) const { return test.Matches(p, run.bytes); }
};

// The region cut down to the bitmap; false when nothing of it lies inside.
inline bool ClipToBitmap(const PixelBitmap& bitmap, const Region& region, Region& clipped) {
    clipped.left = region.left < 0 ? 0 : region.left;
    clipped.top = region.top < 0 ? 0 : region.top;
    clipped.right = region.right >= bitmap.width() ? bitmap.width() - 1 : region.right;
    clipped.bottom = region.bottom >= bitmap.height() ? bitmap.height() - 1 : region.bottom;
    return clipped.left <= clipped.right && clipped.top <= clipped.bottom;
}

// Number of key-coloured pixels in the region, counting stops once `limit` is reached.
inline std::int32_t CountKeyInRegion(const PixelBitmap& bitmap, const ColourKey& key, const Region& region,
                                     std::int32_t limit) {
    Region c;
    if (limit <= 0 || !ClipToBitmap(bitmap, region, c)) return 0;
    // Whole blocks of 16 pixels are counted at once; the count is the same in any order.
    const BlockTest blocks(key.test.tolerance());
    std::int32_t count = 0;
    for (std::int32_t y = c.top; y <= c.bottom; ++y) {
        const std::uint8_t* p = bitmap.row(y) + static_cast<std::size_t>(c.left) * 3;
        std::int32_t x = c.left;
        for (; c.right - x >= kBlockPixels - 1; x += kBlockPixels, p += 3 * kBlockPixels) {
            count += kBlockPixels - CountBits(blocks.MismatchMask(p, key.run.bytes));
            if (count >= limit) return limit;
        }
        for (; x <= c.right; ++x, p += 3) {
            if (key.matches(p) && ++count >= limit) return count;
        }
    }
    return count;
}
