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

BitmapDimensions BitmapSize(const PixelBitmap& bitmap);
Bgr PixelAt(const PixelBitmap& bitmap, std::int32_t x, std::int32_t y);

// A new bitmap of the region's size holding the source pixels from (left, top).
PixelBitmap CropBitmap(const PixelBitmap& source, const Region& region);

// CRC-32 variant over the pixel bytes: inversion after every byte, no final inversion.
bool HashBitmap(const PixelBitmap& bitmap, std::uint32_t& hash);

// The embedded reference image with that number; empty when the executable has none.
std::optional<PixelBitmap> LoadResourceBitmap(int resourceId);
