#include "imaging/BitmapOps.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "imaging/EmbeddedResources.h"

namespace {

// The reflected CRC-32 table of polynomial 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x77073096u);

}  // namespace

bool IsBitmapRegion(const Region& region) {
    const std::int64_t width = std::int64_t{region.right} - region.left + 1;
    const std::int64_t height = std::int64_t{region.bottom} - region.top + 1;
    return width >= 1 && height >= 1 && width * height <= kMaxBitmapPixels;
}

BitmapDimensions BitmapSize(const PixelBitmap& bitmap) { return {bitmap.width(), bitmap.height()}; }

Bgr PixelAt(const PixelBitmap& bitmap, std::int32_t x, std::int32_t y) {
    if (!bitmap.contains(x, y)) return {};
    return bitmap.at(x, y);
}

PixelBitmap CropBitmap(const PixelBitmap& source, const Region& region) {
    if (!IsBitmapRegion(region)) return {};
    PixelBitmap out(region.right - region.left + 1, region.bottom - region.top + 1);  // black
    // The part of the region that lies inside the source, in source coordinates (64-bit so
    // that regions far off the source cannot overflow).
    const std::int64_t left = std::max<std::int64_t>(region.left, 0);
    const std::int64_t top = std::max<std::int64_t>(region.top, 0);
    const std::int64_t right = std::min<std::int64_t>(region.right, std::int64_t{source.width()} - 1);
    const std::int64_t bottom = std::min<std::int64_t>(region.bottom, std::int64_t{source.height()} - 1);
    if (left > right || top > bottom) return out;
    const std::size_t bytes = static_cast<std::size_t>(right - left + 1) * 3;
    const auto outX = static_cast<std::size_t>(left - region.left) * 3;
    for (std::int64_t y = top; y <= bottom; ++y) {
        const auto outY = static_cast<std::int32_t>(y - region.top);
        std::memcpy(out.row(outY) + outX, source.row(static_cast<std::int32_t>(y)) + left * 3, bytes);
    }
    return out;
}

bool HashBitmap(const PixelBitmap& bitmap, std::uint32_t& hash) {
    hash = 0xFFFFFFFFu;
    if (bitmap.empty() || bitmap.bytes().size() != bitmap.stride() * static_cast<std::size_t>(bitmap.height())) {
        return false;
    }
    // Rows are stored top first without padding, so the bytes are already in visiting order.
    std::uint32_t h = 0xFFFFFFFFu;
    for (const std::uint8_t b : bitmap.bytes()) h = ~(kCrcTable[(h ^ b) & 0xFFu] ^ (h >> 8));
    hash = h;
    return true;
}

std::optional<PixelBitmap> LoadResourceBitmap(int resourceId) {
    return LoadTableBitmap(WendrelResourceTable(), resourceId);
}
