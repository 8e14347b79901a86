#include "recognition/FaceComparison.h"

#include "imaging/ChannelTest.h"
#include "imaging/SubImageSearch.h"

namespace {

// Row r of the k-th step in the order middle, middle + 1, middle - 1, middle + 2, ...; -1 when
// that step falls outside the rows. Faces differ most in their middle rows, so a mismatching
// candidate runs out of allowance sooner.
inline std::int32_t middleOutRow(std::int32_t k, std::int32_t h) {
    const std::int32_t middle = h / 2;
    const std::int32_t r = k % 2 == 0 ? middle + k / 2 : middle - 1 - k / 2;
    return r >= 0 && r < h ? r : -1;
}

}  // namespace

void packImage(const PixelBitmap& bitmap, PackedImage& out) {
    out.width = bitmap.width();
    out.height = bitmap.height();
    out.stride = (out.width + 3 + 3) / 4 * 4 + 4;
    out.words.assign(static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(out.height), 0u);
    for (std::int32_t y = 0; y < out.height; ++y) {
        const std::uint8_t* p = bitmap.row(y);
        std::uint32_t* w = out.words.data() + static_cast<std::size_t>(y) * out.stride;
        for (std::int32_t x = 0; x < out.width; ++x, p += 3) w[x] = p[0] | (p[1] << 8) | (p[2] << 16);
    }
}

bool faceMatches(const PackedImage& image, const PackedImage& templ, std::int32_t tolerance,
                 std::int32_t allowancePercent) {
    const std::int32_t W = image.width, H = image.height, w = templ.width, h = templ.height;
    const std::int64_t allowance = subImageAllowance(allowancePercent, w, h);
    const SearchShortcut shortcut = subImageShortcut(W, H, w, h, tolerance, allowance);
    if (shortcut != SearchShortcut::Compare) return shortcut == SearchShortcut::Found;

#if defined(__SSE2__)
    // Four pixels per step: the channel test per byte, a pixel matching when its whole word is
    // zero. Template words past the row's end are forced to match.
    static constexpr std::int32_t kMismatches[16] = {4, 3, 3, 2, 3, 2, 2, 1, 3, 2, 2, 1, 2, 1, 1, 0};
    const std::int32_t vectors = (w + 3) / 4;
    const std::int32_t tailMatch = (0xF << (w - 4 * (vectors - 1))) & 0xF;
    const __m128i limit = _mm_set1_epi8(static_cast<char>(tolerance));
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t oy = 0; oy <= H - h; ++oy) {
        for (std::int32_t ox = 0; ox <= W - w; ++ox) {
            std::int64_t budget = allowance;
            for (std::int32_t k = 0; k < 2 * h && budget >= 0; ++k) {
                const std::int32_t r = middleOutRow(k, h);
                if (r < 0) continue;
                const std::uint32_t* tp = templ.row(r);
                const std::uint32_t* ip = image.row(oy + r) + ox;
                std::int32_t mismatches = 0;
                for (std::int32_t v = 0; v < vectors; ++v) {
                    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ip + 4 * v));
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tp + 4 * v));
                    const __m128i over = bytesBeyond(a, b, limit);
                    std::int32_t matches = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(over, zero)));
                    if (v == vectors - 1) matches |= tailMatch;
                    mismatches += kMismatches[matches];
                }
                budget -= mismatches;
            }
            if (budget >= 0) return true;
        }
    }
    return false;
#else
    const std::uint32_t t = static_cast<std::uint32_t>(tolerance);
    auto channelOver = [t](std::uint32_t a, std::uint32_t b, int shift) {
        return !channelWithin(static_cast<std::uint8_t>(a >> shift), static_cast<std::uint8_t>(b >> shift), t);
    };
    for (std::int32_t oy = 0; oy <= H - h; ++oy) {
        for (std::int32_t ox = 0; ox <= W - w; ++ox) {
            std::int64_t budget = allowance;
            for (std::int32_t k = 0; k < 2 * h && budget >= 0; ++k) {
                const std::int32_t r = middleOutRow(k, h);
                if (r < 0) continue;
                const std::uint32_t* tp = templ.row(r);
                const std::uint32_t* ip = image.row(oy + r) + ox;
                for (std::int32_t x = 0; x < w; ++x) {
                    if (channelOver(ip[x], tp[x], 0) || channelOver(ip[x], tp[x], 8) || channelOver(ip[x], tp[x], 16))
                        --budget;
                }
            }
            if (budget >= 0) return true;
        }
    }
    return false;
#endif
}
