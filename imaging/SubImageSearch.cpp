#include "imaging/SubImageSearch.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Pixels handled in one block step: 16 pixels are 48 bytes, three 16-byte vectors.
constexpr std::int32_t kBlockPixels = 16;
// Bit 3i of a block mask stands for pixel i.
constexpr std::uint64_t kPixelBits = 0x249249249249ull;
// Below this allowance a candidate usually fails at its first pixels, where the plain
// pixel-by-pixel loop is cheaper than a block step.
constexpr std::int64_t kBlockAllowance = 8;

// The per-channel test |a - b| <= t written as one unsigned compare per channel:
// (a - b + t) lies in [0, 2t] exactly when |a - b| <= t. The three results are combined
// without branching, so a pixel costs one branch. Valid for 0 <= t <= 255.
struct ChannelTest {
    std::uint32_t tolerance;
    std::uint32_t span;

    explicit ChannelTest(std::int32_t t) : tolerance(static_cast<std::uint32_t>(t)), span(2 * tolerance) {}

    bool Mismatch(const std::uint8_t* a, const std::uint8_t* b) const {
        const std::uint32_t d0 = static_cast<std::uint32_t>(a[0] - b[0]) + tolerance;
        const std::uint32_t d1 = static_cast<std::uint32_t>(a[1] - b[1]) + tolerance;
        const std::uint32_t d2 = static_cast<std::uint32_t>(a[2] - b[2]) + tolerance;
        return ((d0 > span) | (d1 > span) | (d2 > span)) != 0;
    }
    bool MatchesKey(const std::uint8_t* p, const std::uint8_t* key) const { return !Mismatch(p, key); }
};

// 16 pixels at once: the mask has bit 3i set when any channel of pixel i of `a` and `b`
// differs by more than the tolerance. Reads exactly 48 bytes of each.
class BlockTest {
public:
    explicit BlockTest(std::int32_t tolerance) : tolerance_(tolerance) {
#if defined(__SSE2__)
        vectorTolerance_ = _mm_set1_epi8(static_cast<char>(static_cast<std::uint8_t>(tolerance)));
#endif
    }

    std::uint64_t MismatchMask(const std::uint8_t* a, const std::uint8_t* b) const {
        std::uint64_t channels = 0;
#if defined(__SSE2__)
        for (int k = 0; k < 3; ++k) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
            const __m128i difference = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
            const __m128i beyond = _mm_subs_epu8(difference, vectorTolerance_);  // 0 where within
            const auto within = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, _mm_setzero_si128())));
            channels |= static_cast<std::uint64_t>(~within & 0xFFFFu) << (16 * k);
        }
#else
        for (int i = 0; i < 48; ++i) {
            const int difference = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
            if (difference > tolerance_) channels |= std::uint64_t{1} << i;
        }
#endif
        return (channels | (channels >> 1) | (channels >> 2)) & kPixelBits;
    }

private:
    std::int32_t tolerance_;
#if defined(__SSE2__)
    __m128i vectorTolerance_;
#endif
};

// Compares the template against the image from `image` (the candidate's top-left byte) row by
// row, left to right, and gives up at the first mismatch beyond `allowance`.
bool CandidatePasses(const std::uint8_t* image, std::size_t imageStride, const std::uint8_t* templ,
                     std::size_t templStride, std::int32_t w, std::int32_t h, std::int64_t allowance,
                     const ChannelTest& test) {
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    std::int64_t budget = allowance;
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* ip = image + static_cast<std::size_t>(r) * imageStride;
        const std::uint8_t* tp = templ + static_cast<std::size_t>(r) * templStride;
        const std::uint8_t* const end = tp + rowBytes;
        for (; tp != end; tp += 3, ip += 3) {
            if (test.Mismatch(ip, tp) && --budget < 0) return false;
        }
    }
    return true;
}

// The same decision for large allowances: whole blocks of 16 pixels are counted at once and the
// candidate is given up at the end of the block in which its mismatches pass the allowance.
bool CandidatePassesByBlocks(const std::uint8_t* image, std::size_t imageStride, const std::uint8_t* templ,
                             std::size_t templStride, std::int32_t w, std::int32_t h, std::int64_t allowance,
                             const ChannelTest& test, const BlockTest& blocks) {
    std::int64_t budget = allowance;
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* ip = image + static_cast<std::size_t>(r) * imageStride;
        const std::uint8_t* tp = templ + static_cast<std::size_t>(r) * templStride;
        std::int32_t c = 0;
        for (; c + kBlockPixels <= w; c += kBlockPixels, ip += 3 * kBlockPixels, tp += 3 * kBlockPixels) {
            budget -= std::popcount(blocks.MismatchMask(ip, tp));
            if (budget < 0) return false;
        }
        for (; c < w; ++c, ip += 3, tp += 3) {
            if (test.Mismatch(ip, tp) && --budget < 0) return false;
        }
    }
    return true;
}

// 48 bytes holding the key colour 16 times, for block tests against it.
struct KeyRun {
    std::uint8_t bytes[3 * kBlockPixels];
    explicit KeyRun(Colour key) {
        for (int i = 0; i < kBlockPixels; ++i) {
            bytes[3 * i] = BlueOf(key);
            bytes[3 * i + 1] = GreenOf(key);
            bytes[3 * i + 2] = RedOf(key);
        }
    }
};

}  // namespace

std::int64_t SubImageAllowance(std::int32_t allowancePercent, std::int32_t width, std::int32_t height) {
    const std::int64_t pixels = std::int64_t{std::max(width, 0)} * std::max(height, 0);
    const float allowance = static_cast<float>(allowancePercent) / 100.0f * static_cast<float>(pixels);
    if (!(allowance < static_cast<float>(pixels))) return pixels;
    if (allowance <= -1.0f) return -1;
    return static_cast<std::int64_t>(allowance);  // truncates toward zero
}

bool FindSubImage(const PixelBitmap& image, const PixelBitmap& templ, std::int32_t tolerance,
                  std::int32_t allowancePercent, Point& centre) {
    if (image.empty() || templ.empty()) return false;
    const std::int32_t W = image.width();
    const std::int32_t H = image.height();
    const std::int32_t w = templ.width();
    const std::int32_t h = templ.height();
    if (w > W || h > H) return false;

    const std::int64_t allowance = SubImageAllowance(allowancePercent, w, h);
    if (allowance < 0) return false;
    // With no channel able to exceed the tolerance, or an allowance covering every pixel, the
    // first candidate passes.
    if (tolerance >= 255 || allowance >= std::int64_t{w} * h) {
        centre = {w / 2, h / 2};
        return true;
    }
    // A negative tolerance makes every pixel a mismatch, more than the allowance.
    if (tolerance < 0) return false;

    const ChannelTest test(tolerance);
    const BlockTest blocks(tolerance);
    const bool byBlocks = allowance >= kBlockAllowance && w >= kBlockPixels;
    const std::size_t imageStride = image.stride();
    const std::uint8_t* const imageBytes = image.bytes().data();
    const std::uint8_t* const templBytes = templ.bytes().data();
    for (std::int32_t y = 0; y <= H - h; ++y) {
        const std::uint8_t* rowStart = imageBytes + static_cast<std::size_t>(y) * imageStride;
        for (std::int32_t x = 0; x <= W - w; ++x) {
            const std::uint8_t* candidate = rowStart + static_cast<std::size_t>(x) * 3;
            const bool passes =
                byBlocks ? CandidatePassesByBlocks(candidate, imageStride, templBytes, templ.stride(), w, h, allowance,
                                                   test, blocks)
                         : CandidatePasses(candidate, imageStride, templBytes, templ.stride(), w, h, allowance, test);
            if (passes) {
                centre = {x + w / 2, y + h / 2};
                return true;
            }
        }
    }
    return false;
}

std::int32_t CountColour(const PixelBitmap& image, Colour key, std::int32_t tolerance) {
    if (image.empty() || tolerance < 0) return 0;
    const ChannelTest test(std::min(tolerance, 255));
    const BlockTest blocks(std::min(tolerance, 255));
    const KeyRun keyRun(key);
    // Rows are packed without padding: the pixels can be visited as one run.
    const std::uint8_t* p = image.bytes().data();
    const std::uint8_t* const end = p + image.bytes().size();
    std::int64_t count = 0;
    for (; end - p >= 3 * kBlockPixels; p += 3 * kBlockPixels)
        count += kBlockPixels - std::popcount(blocks.MismatchMask(p, keyRun.bytes));
    for (; p != end; p += 3) count += test.MatchesKey(p, keyRun.bytes) ? 1 : 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

bool FindColourClusters(const PixelBitmap& image, Colour key, std::int32_t tolerance, std::int32_t proximity,
                        std::int32_t minimumPixels, std::vector<Region>& clusters) {
    if (image.empty() || tolerance < 0) return false;
    struct Cluster {
        std::int32_t seedX;
        std::int32_t seedY;
        std::int64_t pixels;
        Region box;
    };
    std::vector<Cluster> found;
    const ChannelTest test(std::min(tolerance, 255));
    const BlockTest blocks(std::min(tolerance, 255));
    const KeyRun keyRun(key);
    const std::int64_t d = proximity;

    auto addPixel = [&](std::int32_t x, std::int32_t y, std::size_t firstOpen) {
        Cluster* taker = nullptr;
        for (std::size_t i = firstOpen; i < found.size(); ++i) {
            const std::int64_t dx = std::int64_t{x} - found[i].seedX;
            if (dx <= d && -dx <= d && std::int64_t{y} - found[i].seedY <= d) {
                taker = &found[i];
                break;
            }
        }
        if (taker == nullptr) {
            found.push_back({x, y, 1, {x, y, x, y}});
            return;
        }
        ++taker->pixels;
        taker->box.left = std::min(taker->box.left, x);
        taker->box.right = std::max(taker->box.right, x);
        taker->box.top = std::min(taker->box.top, y);
        taker->box.bottom = std::max(taker->box.bottom, y);
    };

    // Seeds are created in scan order, so their y never decreases along the list: once a seed
    // lies more than d rows above the current row, it and every earlier seed can take no more
    // pixels. `firstOpen` skips that prefix; among the rest the vertical test always holds.
    std::size_t firstOpen = 0;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        while (firstOpen < found.size() && found[firstOpen].seedY < y - d) ++firstOpen;
        const std::uint8_t* p = image.row(y);
        std::int32_t x = 0;
        // Blocks without a key pixel are passed over whole; the others are visited pixel by
        // pixel from the left, so the scan order is unchanged.
        for (; x + kBlockPixels <= image.width(); x += kBlockPixels, p += 3 * kBlockPixels) {
            std::uint64_t matches = ~blocks.MismatchMask(p, keyRun.bytes) & kPixelBits;
            while (matches != 0) {
                const int bit = std::countr_zero(matches);
                addPixel(x + bit / 3, y, firstOpen);
                matches &= matches - 1;
            }
        }
        for (; x < image.width(); ++x, p += 3) {
            if (test.MatchesKey(p, keyRun.bytes)) addPixel(x, y, firstOpen);
        }
    }

    std::vector<Region> kept;
    for (const Cluster& c : found) {
        if (c.pixels >= minimumPixels) kept.push_back(c.box);
    }
    if (kept.empty()) return false;
    clusters = std::move(kept);
    return true;
}
