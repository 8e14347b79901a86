#pragma once
// The colour test under every pixel comparison of the recognition: two pixels (blue, green and
// red bytes) match within tolerance t when each of the three channels differs by at most t,
// t from 0 to 255. One scalar and one SSE2 form of it, and the test on blocks of 16 pixels built
// on them; the searches, counts, probes and the face comparison are all written on them.

#include <bit>
#include <cstdint>

#include "imaging/PixelBitmap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 1 when |a - b| > t, else 0, as one unsigned compare: a - b + t lies in [0, 2t] exactly when
// |a - b| <= t.
constexpr std::uint32_t channelBeyond(std::uint8_t a, std::uint8_t b, std::uint32_t t) {
    return static_cast<std::uint32_t>(a - b) + t > 2 * t ? 1u : 0u;
}
constexpr bool channelWithin(std::uint8_t a, std::uint8_t b, std::uint32_t t) { return channelBeyond(a, b, t) == 0; }

// The test on two pixels, the three channels combined without branching.
class ChannelTest {
public:
    constexpr explicit ChannelTest(std::int32_t tolerance) : t_(static_cast<std::uint32_t>(tolerance)) {}

    // `a` and `b` point at the blue bytes of the two pixels.
    constexpr bool mismatch(const std::uint8_t* a, const std::uint8_t* b) const {
        return (channelBeyond(a[0], b[0], t_) | channelBeyond(a[1], b[1], t_) | channelBeyond(a[2], b[2], t_)) != 0;
    }
    constexpr bool matches(const std::uint8_t* a, const std::uint8_t* b) const { return !mismatch(a, b); }
    constexpr std::int32_t tolerance() const { return static_cast<std::int32_t>(t_); }

private:
    std::uint32_t t_;
};

#if defined(__SSE2__)
// The channel test on 16 bytes at once: zero in the bytes of a and b that differ by at most the
// tolerance (every byte of `tolerance` holds it), non-zero in the others.
inline __m128i bytesBeyond(__m128i a, __m128i b, __m128i tolerance) {
    const __m128i difference = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
    return _mm_subs_epu8(difference, tolerance);
}
#endif

// Pixels handled in one block step: 16 pixels are 48 bytes, three 16-byte vectors.
inline constexpr std::int32_t kBlockPixels = 16;
// Bit 3i of a block mask stands for pixel i.
inline constexpr std::uint64_t kPixelBits = 0x249249249249ull;

// Set bits of a mask. std::popcount becomes a library call unless the build targets a CPU with
// a popcount instruction; the arithmetic form is inline and cheaper than that call.
inline int countBits(std::uint64_t x) {
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

// 16 pixels at once: the mask has bit 3i set when any channel of pixel i of `a` and `b`
// differs by more than the tolerance. Reads exactly 48 bytes of each.
class BlockTest {
public:
    explicit BlockTest(std::int32_t tolerance) {
#if defined(__SSE2__)
        vectorTolerance_ = _mm_set1_epi8(static_cast<char>(static_cast<std::uint8_t>(tolerance)));
#else
        tolerance_ = static_cast<std::uint32_t>(tolerance);
#endif
    }

    std::uint64_t mismatchMask(const std::uint8_t* a, const std::uint8_t* b) const {
        std::uint64_t channels = 0;
#if defined(__SSE2__)
        for (int k = 0; k < 3; ++k) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
            const __m128i beyond = bytesBeyond(va, vb, vectorTolerance_);
            const auto within =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, _mm_setzero_si128())));
            channels |= static_cast<std::uint64_t>(~within & 0xFFFFu) << (16 * k);
        }
#else
        for (int i = 0; i < 48; ++i) {
            if (!channelWithin(a[i], b[i], tolerance_)) channels |= std::uint64_t{1} << i;
        }
#endif
        return (channels | (channels >> 1) | (channels >> 2)) & kPixelBits;
    }

private:
#if defined(__SSE2__)
    __m128i vectorTolerance_;
#else
    std::uint32_t tolerance_;
#endif
};

// 48 bytes holding the key colour 16 times, for block tests against it.
struct KeyRun {
    std::uint8_t bytes[3 * kBlockPixels] = {};
    constexpr explicit KeyRun(Colour key) {
        for (int i = 0; i < kBlockPixels; ++i) {
            bytes[3 * i] = blueOf(key);
            bytes[3 * i + 1] = greenOf(key);
            bytes[3 * i + 2] = redOf(key);
        }
    }
};
