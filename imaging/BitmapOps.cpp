/*
 * Implements bitmap helpers that need no screen. Crops clip the region against the source in
 * 64-bit arithmetic and copy row spans with memcpy, reusing the output's storage when its size
 * already matches. The hash walks the raw bytes with a CRC-32 step that inverts after every byte;
 * compile-time tables let it take eight bytes at a time, with a constant correcting for the
 * inversions. Smooth scaling samples each target pixel's centre bilinearly. Resource images come
 * from the embedded table through loadTableBitmap.
 */
#include "imaging/BitmapOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "imaging/EmbeddedResources.h"

namespace {

// The reflected CRC-32 table of polynomial 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();
// Checks the generated table against a known entry of the standard CRC-32 table.
static_assert(kCrcTable[1] == 0x77073096u);

// The hash step h -> NOT(T[(h ^ b) & 0xFF] ^ (h >> 8)) is affine over GF(2): eight steps equal
// the plain CRC-32 update of eight bytes (computed eight bytes at a time with slicing tables)
// XOR the constant that eight steps produce from h = 0 and zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> makeSlicingTables() {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    tables[0] = makeCrcTable();
    // tables[k][i] is the CRC register after byte i followed by k zero bytes, each built from the
    // previous one by one more byte shift.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFu];
    return tables;
}
constexpr std::array<std::array<std::uint32_t, 256>, 8> kSlicing = makeSlicingTables();

// One byte of the hash: the reflected CRC-32 update, then inverted.
constexpr std::uint32_t hashStep(std::uint32_t h, std::uint8_t b) { return ~(kCrcTable[(h ^ b) & 0xFFu] ^ (h >> 8)); }

constexpr std::uint32_t eightStepConstant() {
    std::uint32_t h = 0;
    for (int i = 0; i < 8; ++i) h = hashStep(h, 0);
    return h;
}
constexpr std::uint32_t kEightStepConstant = eightStepConstant();

}  // namespace

// Computed in 64 bits so extreme coordinates cannot overflow: left 0, right 9 gives width 10, and
// an inverted region gives 0 or less and is refused.
bool isBitmapRegion(const Region& region) {
    const std::int64_t width = std::int64_t{region.right} - region.left + 1;
    const std::int64_t height = std::int64_t{region.bottom} - region.top + 1;
    return width >= 1 && height >= 1 && width * height <= kMaxBitmapPixels;
}

BitmapDimensions bitmapSize(const PixelBitmap& bitmap) { return {bitmap.width(), bitmap.height()}; }

Bgr pixelAt(const PixelBitmap& bitmap, std::int32_t x, std::int32_t y) {
    if (!bitmap.contains(x, y)) return {};
    return bitmap.at(x, y);
}

PixelBitmap CropBitmap(const PixelBitmap& source, const Region& region) {
    PixelBitmap out;
    cropBitmapInto(source, region, out);
    return out;
}

void cropBitmapInto(const PixelBitmap& source, const Region& region, PixelBitmap& out) {
    if (!isBitmapRegion(region)) {
        out = PixelBitmap();
        return;
    }
    const std::int32_t width = region.right - region.left + 1;
    const std::int32_t height = region.bottom - region.top + 1;
    // The part of the region that lies inside the source, in source coordinates (64-bit so
    // that regions far off the source cannot overflow).
    const std::int64_t left = std::max<std::int64_t>(region.left, 0);
    const std::int64_t top = std::max<std::int64_t>(region.top, 0);
    const std::int64_t right = std::min<std::int64_t>(region.right, std::int64_t{source.width()} - 1);
    const std::int64_t bottom = std::min<std::int64_t>(region.bottom, std::int64_t{source.height()} - 1);
    const bool inside = left <= right && top <= bottom;
    // When the region lies wholly inside the source, every byte is overwritten by the copy below,
    // so the reused storage needs no clearing.
    if (out.width() != width || out.height() != height) {
        out = PixelBitmap(width, height);  // black
    } else if (!inside || left != region.left || top != region.top || right != region.right ||
               bottom != region.bottom) {
        std::fill(out.bytes().begin(), out.bytes().end(), std::uint8_t{0});
    }
    // A region wholly off the source stays all black.
    if (!inside) return;
    const std::size_t bytes = static_cast<std::size_t>(right - left + 1) * 3;
    // Byte offset in the output row where the clipped span starts: region.left -2 clips to left 0,
    // so the copy starts 2 pixels (6 bytes) in.
    const auto outX = static_cast<std::size_t>(left - region.left) * 3;
    for (std::int64_t y = top; y <= bottom; ++y) {
        const auto outY = static_cast<std::int32_t>(y - region.top);
        std::memcpy(out.row(outY) + outX, source.row(static_cast<std::int32_t>(y)) + left * 3, bytes);
    }
}

bool HashBitmap(const PixelBitmap& bitmap, std::uint32_t& hash) {
    hash = 0xFFFFFFFFu;
    // Storage longer or shorter than stride times height is refused too, still with the hash
    // 0xFFFFFFFF.
    if (bitmap.empty() || bitmap.bytes().size() != bitmap.stride() * static_cast<std::size_t>(bitmap.height())) {
        return false;
    }
    // Rows are stored top first without padding, so the bytes are already in visiting order.
    const std::uint8_t* p = bitmap.bytes().data();
    const std::uint8_t* const end = p + bitmap.bytes().size();
    std::uint32_t h = 0xFFFFFFFFu;
    for (; end - p >= 8; p += 8) {
        // The oldest byte p[0] still needs seven more byte shifts, so it goes through kSlicing[7]
        // and p[7] through kSlicing[0].
        const std::uint32_t low = h ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                       std::uint32_t{p[3]} << 24);
        const std::uint32_t high =
            std::uint32_t{p[4]} | std::uint32_t{p[5]} << 8 | std::uint32_t{p[6]} << 16 | std::uint32_t{p[7]} << 24;
        h = kSlicing[7][low & 0xFFu] ^ kSlicing[6][(low >> 8) & 0xFFu] ^ kSlicing[5][(low >> 16) & 0xFFu] ^
            kSlicing[4][low >> 24] ^ kSlicing[3][high & 0xFFu] ^ kSlicing[2][(high >> 8) & 0xFFu] ^
            kSlicing[1][(high >> 16) & 0xFFu] ^ kSlicing[0][high >> 24] ^ kEightStepConstant;
    }
    // The last 0 to 7 bytes take the single-byte step.
    for (; p != end; ++p) h = hashStep(h, *p);
    hash = h;
    return true;
}

std::optional<PixelBitmap> LoadResourceBitmap(int resourceId) {
    return loadTableBitmap(wendrelResourceTable(), resourceId);
}

PixelBitmap scaleBitmapSmooth(const PixelBitmap& source, std::int32_t percent) {
    // Below 1 percent gives an empty bitmap.
    if (source.empty() || percent < 1) return PixelBitmap();
    const double factor = percent / 100.0;
    const auto side = [&](std::int32_t n) {
        // Sides never shrink below 1: width 1 at 10 percent rounds to 0 and becomes 1.
        return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(n * factor)));
    };
    PixelBitmap out(side(source.width()), side(source.height()));
    // Where a target pixel's centre falls in the source, kept inside it.
    const auto at = [&](std::int32_t i, std::int32_t size) {
        // At 50 percent target pixel 0 maps to source 0.5, halfway between pixels 0 and 1; the
        // clamp keeps edge pixels inside the source.
        return std::clamp((i + 0.5) / factor - 0.5, 0.0, static_cast<double>(size - 1));
    };
    for (std::int32_t y = 0; y < out.height(); ++y) {
        const double sy = at(y, source.height());
        // Truncation equals floor because the clamp keeps sy non-negative.
        const std::int32_t y0 = static_cast<std::int32_t>(sy);
        // On the last row y0 is already the last row and fy is 0, so the clamped y1 gets no
        // weight.
        const std::int32_t y1 = std::min(y0 + 1, source.height() - 1);
        const double fy = sy - y0;
        for (std::int32_t x = 0; x < out.width(); ++x) {
            const double sx = at(x, source.width());
            const std::int32_t x0 = static_cast<std::int32_t>(sx);
            const std::int32_t x1 = std::min(x0 + 1, source.width() - 1);
            const double fx = sx - x0;
            const Bgr a = source.at(x0, y0), b = source.at(x1, y0), c = source.at(x0, y1), d = source.at(x1, y1);
            const auto mix = [&](std::uint8_t pa, std::uint8_t pb, std::uint8_t pc, std::uint8_t pd) {
                const double top = pa * (1 - fx) + pb * fx;
                const double bottom = pc * (1 - fx) + pd * fx;
                // A weighted mean of bytes, so the rounded value stays within 0 to 255.
                return static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            };
            out.set(x, y, {mix(a.blue, b.blue, c.blue, d.blue), mix(a.green, b.green, c.green, d.green),
                           mix(a.red, b.red, c.red, d.red)});
        }
    }
    return out;
}
