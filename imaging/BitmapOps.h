#pragma once
// Operations on PixelBitmaps that need no screen: size, pixel reads, crops, the content hash
// and the embedded reference images.

#include <cstdint>
#include <optional>

#include "imaging/PixelBitmap.h"

struct BitmapDimensions {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Largest bitmap a capture or crop makes; larger regions are refused rather than allocated.
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

// True when the region is at least 1 x 1 and no larger than kMaxBitmapPixels.
bool isBitmapRegion(const Region& region);

BitmapDimensions bitmapSize(const PixelBitmap& bitmap);
// Black for a position outside the bitmap.
Bgr pixelAt(const PixelBitmap& bitmap, std::int32_t x, std::int32_t y);

// A new bitmap of the region's size holding the source pixels from (left, top). Pixels of the
// region that lie outside the source are black. A region that is not isBitmapRegion gives an
// empty bitmap.
PixelBitmap CropBitmap(const PixelBitmap& source, const Region& region);
// The same crop into `out`, whose storage is reused when it already has the region's size.
void cropBitmapInto(const PixelBitmap& source, const Region& region, PixelBitmap& out);

// The bitmap scaled by percent / 100 (sides rounded) as a browser draws a picture scaled with
// smoothing: each pixel interpolated bilinearly between the four source pixels around its centre.
// Empty for an empty source or a percent below 1.
PixelBitmap scaleBitmapSmooth(const PixelBitmap& source, std::int32_t percent);

// CRC-32 variant over the pixel bytes: inversion after every byte, no final inversion. False,
// with the hash 0xFFFFFFFF, for an empty bitmap.
bool HashBitmap(const PixelBitmap& bitmap, std::uint32_t& hash);

// The embedded reference image with that number; empty when the executable has none.
std::optional<PixelBitmap> LoadResourceBitmap(int resourceId);
