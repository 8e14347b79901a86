#pragma once
// The colour test under every pixel comparison of the recognition: two pixels (blue, green and
// red bytes) match within tolerance t when each of the three channels differs by at most t,
// t from 0 to 255. One scalar and one SSE2 form of it; the searches, counts, probes and the face
// comparison are all written on them.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 1 when |a - b| > t, else 0, as one unsigned compare: a - b + t lies in [0, 2t] exactly when
// |a - b| <= t.
constexpr std::uint32_t ChannelBeyond(std::uint8_t a, std::uint8_t b, std::uint32_t t) {
    return static_cast<std::uint32_t>(a - b) + t > 2 * t ? 1u : 0u;
}
constexpr bool ChannelWithin(std::uint8_t a, std::uint8_t b, std::uint32_t t) { return ChannelBeyond(a, b, t) == 0; }

// The test on two pixels, the three channels combined without branching.
class ChannelTest {
public:
    constexpr explicit ChannelTest(std::int32_t tolerance) : t_(static_cast<std::uint32_t>(tolerance)) {}

    // `a` and `b` point at the blue bytes of the two pixels.
    constexpr bool Mismatch(const std::uint8_t* a, const std::uint8_t* b) const {
        return (ChannelBeyond(a[0], b[0], t_) | ChannelBeyond(a[1], b[1], t_) | ChannelBeyond(a[2], b[2], t_)) != 0;
    }
    constexpr bool Matches(const std::uint8_t* a, const std::uint8_t* b) const { return !Mismatch(a, b); }

private:
    std::uint32_t t_;
};

#if defined(__SSE2__)
// The channel test on 16 bytes at once: zero in the bytes of a and b that differ by at most the
// tolerance (every byte of `tolerance` holds it), non-zero in the others.
inline __m128i BytesBeyond(__m128i a, __m128i b, __m128i tolerance) {
    const __m128i difference = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
    return _mm_subs_epu8(difference, tolerance);
}
#endif
