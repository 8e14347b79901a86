#pragma once
// Pixel tests that the board reading runs straight on the screen snapshot, without cutting a
// bitmap per probe. Regions are in snapshot coordinates with inclusive edges; the parts of a
// region outside the snapshot read as black, as a capture of them would, and black is far from
// every key colour, so those pixels simply never match.

#include <cstdint>
#include <optional>

#include "imaging/ChannelTest.h"
#include "imaging/PixelBitmap.h"
#include "util/Geometry.h"

// A key colour with a per-channel tolerance (0 to 255), for the channel test on BGR pixels.
struct ColourKey {
    KeyRun run;  // the key 16 times; its first three bytes are the key's blue, green and red
    ChannelTest test;

    static constexpr ColourKey from(Colour colour, std::int32_t tolerance) {
        return {KeyRun(colour), ChannelTest(tolerance)};
    }
    // `p` points at the pixel's blue byte.
    constexpr bool matches(const std::uint8_t* p) const { return test.matches(p, run.bytes); }
};

// The region cut down to the bitmap; nothing when nothing of it lies inside.
inline std::optional<Region> clipToBitmap(const PixelBitmap& bitmap, const Region& region) {
    return clipRegion(region, originRegion(bitmap.width(), bitmap.height()));
}

// Bit 3i set when pixel (x + i, y) matches the key, for the n pixels (1 to kBlockPixels) from x,
// which all lie inside the bitmap; `blocks` is the block test at the key's tolerance. Away from
// the bitmap's right edge the pixels are tested as one block.
inline std::uint64_t keyMatchBits(const PixelBitmap& bitmap, const ColourKey& key, const BlockTest& blocks,
                                  std::int32_t x, std::int32_t y, std::int32_t n) {
    const std::uint8_t* p = bitmap.row(y) + static_cast<std::size_t>(x) * 3;
    if (bitmap.width() - x >= kBlockPixels) {
        return ~blocks.mismatchMask(p, key.run.bytes) & (kPixelBits >> (3 * (kBlockPixels - n)));
    }
    std::uint64_t bits = 0;
    for (std::int32_t i = 0; i < n; ++i, p += 3) bits |= key.matches(p) ? std::uint64_t{1} << (3 * i) : 0;
    return bits;
}

// Number of key-coloured pixels in the region, counting stops once `limit` is reached.
inline std::int32_t countKeyInRegion(const PixelBitmap& bitmap, const ColourKey& key, const Region& region,
                                     std::int32_t limit) {
    if (limit <= 0) return 0;
    const std::optional<Region> clipped = clipToBitmap(bitmap, region);
    if (!clipped) return 0;
    const Region& c = *clipped;
    // Up to 16 pixels are counted at once; the count is the same in any order.
    const BlockTest blocks(key.test.tolerance());
    std::int32_t count = 0;
    for (std::int32_t y = c.top; y <= c.bottom; ++y) {
        for (std::int32_t x = c.left; x <= c.right; x += kBlockPixels) {
            const std::int32_t n = c.right - x >= kBlockPixels ? kBlockPixels : c.right - x + 1;
            count += countBits(keyMatchBits(bitmap, key, blocks, x, y, n));
            if (count >= limit) return limit;
        }
    }
    return count;
}
