#include "imaging/BgrxRepack.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

void repackPixels(const std::uint8_t* src, std::uint8_t* dst, int count) {
    for (int x = 0; x < count; ++x) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        src += 4;
        dst += 3;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels per shuffle. Each store writes 16 bytes of which 12 are pixels, so the loop stops
// while at least 6 pixels (18 bytes) remain, and the last ones go one at a time.
__attribute__((target("ssse3"))) void repackSsse3(const std::uint8_t* src, std::uint8_t* dst, int width) {
    const __m128i packBgr = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(pixels, packBgr));
        src += 16;
        dst += 12;
    }
    repackPixels(src, dst, width - x);
}

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

void repackBgrxRow(const std::uint8_t* src, std::uint8_t* dst, int width) {
#if defined(__x86_64__) || defined(__i386__)
    if (kHasSsse3) {
        repackSsse3(src, dst, width);
        return;
    }
#endif
    repackBgrxRowPortable(src, dst, width);
}

void repackBgrxRowPortable(const std::uint8_t* src, std::uint8_t* dst, int width) {
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= width; x += 4) {
            std::uint32_t p[4];
            std::memcpy(p, src, sizeof p);
            // Three word stores: one 12-byte copy of an array stalls on store forwarding.
            const std::uint32_t w0 = (p[0] & 0xFFFFFF) | (p[1] << 24);
            const std::uint32_t w1 = ((p[1] >> 8) & 0xFFFF) | (p[2] << 16);
            const std::uint32_t w2 = ((p[2] >> 16) & 0xFF) | (p[3] << 8);
            std::memcpy(dst, &w0, 4);
            std::memcpy(dst + 4, &w1, 4);
            std::memcpy(dst + 8, &w2, 4);
            src += 16;
            dst += 12;
        }
    }
    repackPixels(src, dst, width - x);
}

void expandBgrRow(const std::uint8_t* src, std::uint8_t* dst, int width) {
    // Four pixels from three 32-bit words (little-endian: b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3).
    constexpr std::uint32_t kPad = 0xFF000000u;
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= width; x += 4, src += 12, dst += 16) {
            std::uint32_t w[3];
            std::memcpy(w, src, sizeof w);
            const std::uint32_t pixels[4] = {(w[0] & 0xFFFFFFu) | kPad, (w[0] >> 24) | ((w[1] & 0xFFFFu) << 8) | kPad,
                                             (w[1] >> 16) | ((w[2] & 0xFFu) << 16) | kPad, (w[2] >> 8) | kPad};
            std::memcpy(dst, pixels, sizeof pixels);
        }
    }
    for (; x < width; ++x, src += 3, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 255;
    }
}
