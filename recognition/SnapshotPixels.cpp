#include "recognition/SnapshotPixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool AnyPixelNear(const PixelBitmap& bitmap, Colour key, std::int32_t tolerance) {
    if (bitmap.empty() || tolerance < 0) return false;
    if (tolerance >= 255) return true;
    const std::uint8_t keyBytes[3] = {BlueOf(key), GreenOf(key), RedOf(key)};
    std::uint8_t lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
        lo[c] = static_cast<std::uint8_t>(std::max(0, keyBytes[c] - tolerance));
        hi[c] = static_cast<std::uint8_t>(std::min(255, keyBytes[c] + tolerance));
    }
    // Rows are packed without padding: the pixels are one run of blue, green, red triples.
    const std::uint8_t* const bytes = bitmap.bytes().data();
    const std::size_t size = bitmap.bytes().size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // 48 bytes (16 pixels) per step in three vectors, each with the channel pattern of its phase;
    // a byte is in range when both saturating differences to the range ends are zero, and a pixel
    // matches when its three bytes are.
    alignas(16) std::uint8_t loBytes[48], hiBytes[48];
    for (int b = 0; b < 48; ++b) {
        loBytes[b] = lo[b % 3];
        hiBytes[b] = hi[b % 3];
    }
    __m128i loV[3], hiV[3];
    for (int v = 0; v < 3; ++v) {
        loV[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(loBytes + 16 * v));
        hiV[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(hiBytes + 16 * v));
    }
    const __m128i zero = _mm_setzero_si128();
    constexpr std::uint64_t kFirstBytes = 0x249249249249ull;  // bit 3k: byte 3k starts pixel k
    for (; i + 48 <= size; i += 48) {
        std::uint64_t inRange = 0;
        for (int v = 0; v < 3; ++v) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16 * v));
            const __m128i outside = _mm_or_si128(_mm_subs_epu8(loV[v], x), _mm_subs_epu8(x, hiV[v]));
            inRange |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(outside, zero))) << (16 * v);
        }
        if (inRange & (inRange >> 1) & (inRange >> 2) & kFirstBytes) return true;
    }
#endif
    for (; i + 3 <= size; i += 3) {
        if (bytes[i] >= lo[0] && bytes[i] <= hi[0] && bytes[i + 1] >= lo[1] && bytes[i + 1] <= hi[1] &&
            bytes[i + 2] >= lo[2] && bytes[i + 2] <= hi[2])
            return true;
    }
    return false;
}
