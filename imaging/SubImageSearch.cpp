#include "imaging/SubImageSearch.h"

#include "imaging/ChannelTest.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

// Below this allowance a candidate usually fails at its first pixels, where the plain
// pixel-by-pixel loop is cheaper than a block step.
constexpr std::int64_t kBlockAllowance = 8;

// Compares the template against the image from `image` (the candidate's top-left byte) row by
// row, left to right, and gives up at the first mismatch beyond `allowance`.
bool candidatePasses(const std::uint8_t* image, std::size_t imageStride, const std::uint8_t* templ,
                     std::size_t templStride, std::int32_t w, std::int32_t h, std::int64_t allowance,
                     const ChannelTest& test) {
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    std::int64_t budget = allowance;
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* ip = image + static_cast<std::size_t>(r) * imageStride;
        const std::uint8_t* tp = templ + static_cast<std::size_t>(r) * templStride;
        const std::uint8_t* const end = tp + rowBytes;
        for (; tp != end; tp += 3, ip += 3) {
            if (test.mismatch(ip, tp) && --budget < 0) return false;
        }
    }
    return true;
}

// The same decision for large allowances: whole blocks of 16 pixels are counted at once and the
// candidate is given up at the end of the block in which its mismatches pass the allowance.
bool candidatePassesByBlocks(const std::uint8_t* image, std::size_t imageStride, const std::uint8_t* templ,
                             std::size_t templStride, std::int32_t w, std::int32_t h, std::int64_t allowance,
                             const ChannelTest& test, const BlockTest& blocks) {
    std::int64_t budget = allowance;
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* ip = image + static_cast<std::size_t>(r) * imageStride;
        const std::uint8_t* tp = templ + static_cast<std::size_t>(r) * templStride;
        std::int32_t c = 0;
        for (; c + kBlockPixels <= w; c += kBlockPixels, ip += 3 * kBlockPixels, tp += 3 * kBlockPixels) {
            budget -= countBits(blocks.mismatchMask(ip, tp));
            if (budget < 0) return false;
        }
        for (; c < w; ++c, ip += 3, tp += 3) {
            if (test.mismatch(ip, tp) && --budget < 0) return false;
        }
    }
    return true;
}

#if defined(__SSE2__)
// Candidates evaluated together: 16 consecutive candidates of one row, one byte lane each.
constexpr std::int32_t kGroupCandidates = 16;
// Rows offering fewer candidates than this leave most lanes idle; they keep the per-candidate path.
constexpr std::int32_t kGroupMinimumCandidates = 8;
// Once the first A + 1 template pixels are counted (no lane can fail sooner), the group checks
// whether every lane has failed after this many further pixels.
constexpr std::int32_t kGroupCheckPixels = 4;
// Template pixels are reordered when the first row's groups counted more than this many times the
// least work, A + 1 pixels each, and the remaining groups' least work is at least kReorderWorkFactor
// times the full pass over the template that the ordering costs.
constexpr std::size_t kReorderExcess = 2;
constexpr std::size_t kReorderWorkFactor = 4;

// A byte broadcast to all 16 lanes.
struct Splat {
    __m128i v;

    // Two 64-bit halves from one multiply: cheaper than the SSE2 byte broadcast.
    static Splat of(std::int32_t byte) {
        const std::uint64_t word = 0x0101010101010101ull * static_cast<std::uint8_t>(byte);
        return {_mm_set1_epi64x(static_cast<long long>(word))};
    }
};

// Lanes whose mismatch counter is at most the allowance.
inline std::uint32_t passingLanes(__m128i counters, __m128i allowance) {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(counters, allowance), _mm_setzero_si128())));
}

// Non-zero in the lanes whose pixel, read from the three planes at `p`, has a channel outside its
// range; `bound` holds the low end and the width of the range of blue, green and red. A byte a lies
// in [low, low + width] exactly when a - low, wrapping around, is at most the width: below low it
// wraps to more than 255 - low, which is at least the width.
inline __m128i outsideLanes(const std::uint8_t* p, std::size_t planeStride, const Splat* bound) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + planeStride));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * planeStride));
    return _mm_or_si128(_mm_or_si128(_mm_subs_epu8(_mm_sub_epi8(b, bound[0].v), bound[1].v),
                                     _mm_subs_epu8(_mm_sub_epi8(g, bound[2].v), bound[3].v)),
                        _mm_subs_epu8(_mm_sub_epi8(r, bound[4].v), bound[5].v));
}

// The blue, green and red bytes of 16 pixels (48 bytes from `src`) written to 16 bytes each at
// `blue`, `green` and `red`: four rounds of interleaving each vector's low half with the other
// vectors' high halves sort the bytes by channel.
inline void splitChannels(const std::uint8_t* src, std::uint8_t* blue, std::uint8_t* green, std::uint8_t* red) {
    __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    for (int round = 0; round < 4; ++round) {
        const __m128i t0 = _mm_unpacklo_epi8(a0, _mm_unpackhi_epi64(a1, a1));
        const __m128i t1 = _mm_unpacklo_epi8(_mm_unpackhi_epi64(a0, a0), a2);
        const __m128i t2 = _mm_unpacklo_epi8(a1, _mm_unpackhi_epi64(a2, a2));
        a0 = t0;
        a1 = t1;
        a2 = t2;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(blue), a0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(green), a1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(red), a2);
}

// The template as the group search uses it: per pixel the planar offset of its image byte and the
// matching range of each channel.
struct GroupScan {
    const Splat* bounds;          // 6 per template pixel: low end and width of blue, green, red
    const std::size_t* offsets;   // per template pixel: row * 3 * planeStride + column
    std::size_t pixels;
    std::size_t firstCheck;       // A + 1, or every pixel when fewer
    std::size_t planeStride;
    __m128i allowance;

    // Adds to each lane of G adjacent groups, starting at `base` (the blue byte of the first
    // candidate's top-left pixel), its candidate's mismatching pixels, saturating at 255. Stops
    // once every lane exceeds the allowance, or after the last template pixel; returns the number
    // of template pixels counted.
    template <int G>
    std::size_t count(const std::uint8_t* base, __m128i (&counters)[G]) const {
        const __m128i one = _mm_set1_epi8(1);
        const Splat* bound = bounds;
        std::size_t i = 0;
        std::size_t stop = firstCheck;
        for (;;) {
            for (; i < stop; ++i, bound += 6) {
                const std::uint8_t* const p = base + offsets[i];
                for (int k = 0; k < G; ++k) {
                    const std::uint8_t* const q = p + k * kGroupCandidates;
                    const __m128i outside = outsideLanes(q, planeStride, bound);
                    counters[k] = _mm_adds_epu8(counters[k], _mm_min_epu8(outside, one));
                }
            }
            if (i == pixels) return i;
            __m128i lowest = counters[0];
            for (int k = 1; k < G; ++k) lowest = _mm_min_epu8(lowest, counters[k]);
            if (passingLanes(lowest, allowance) == 0) return i;
            stop = std::min(pixels, i + kGroupCheckPixels);
        }
    }
};

#if defined(__GNUC__) && defined(__x86_64__)
// Count<2> with the two adjacent groups as one 32-lane vector, for processors with AVX2: every
// lane makes the same tests and sums as in Count, so the counts and the number of template pixels
// counted are the same.
[[gnu::target("avx2")]] std::size_t countPairWide(const GroupScan& scan, const std::uint8_t* base,
                                                  __m128i (&counters)[2]) {
    const __m256i one = _mm256_set1_epi8(1);
    __m256i count = _mm256_inserti128_si256(_mm256_castsi128_si256(counters[0]), counters[1], 1);
    const Splat* bound = scan.bounds;
    const std::size_t stride = scan.planeStride;
    std::size_t i = 0;
    std::size_t stop = scan.firstCheck;
    for (;;) {
        for (; i < stop; ++i, bound += 6) {
            const std::uint8_t* const p = base + scan.offsets[i];
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + stride));
            const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2 * stride));
            __m256i range[6];
            for (int k = 0; k < 6; ++k) range[k] = _mm256_broadcastsi128_si256(bound[k].v);
            const __m256i outside = _mm256_or_si256(
                _mm256_or_si256(_mm256_subs_epu8(_mm256_sub_epi8(b, range[0]), range[1]),
                                _mm256_subs_epu8(_mm256_sub_epi8(g, range[2]), range[3])),
                _mm256_subs_epu8(_mm256_sub_epi8(r, range[4]), range[5]));
            count = _mm256_adds_epu8(count, _mm256_min_epu8(outside, one));
        }
        if (i == scan.pixels) break;
        const __m128i lowest = _mm_min_epu8(_mm256_castsi256_si128(count), _mm256_extracti128_si256(count, 1));
        if (passingLanes(lowest, scan.allowance) == 0) break;
        stop = std::min(scan.pixels, i + kGroupCheckPixels);
    }
    counters[0] = _mm256_castsi256_si128(count);
    counters[1] = _mm256_extracti128_si256(count, 1);
    return i;
}

bool hasWideVectors() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#else
std::size_t countPairWide(const GroupScan& scan, const std::uint8_t* base, __m128i (&counters)[2]) {
    return scan.Count(base, counters);
}
constexpr bool hasWideVectors() { return false; }
#endif

// Working memory of the group search, kept per thread between searches so that a search
// allocates only when it needs more than an earlier one did.
struct GroupBuffers {
    std::vector<std::uint8_t> planes;
    std::vector<Splat> bounds, sortedBounds;
    std::vector<std::size_t> offsets, sortedOffsets, order;
    std::vector<std::uint32_t> tally;
};

GroupBuffers& threadGroupBuffers() {
    thread_local GroupBuffers buffers;
    return buffers;
}

// The search with 16 candidates of one row evaluated at once. The image is converted, a row at a
// time and only as far as the search gets, into three planar channel rows per image row, each
// padded so that the 16-byte load for the row's last group stays inside the buffer. Each template
// pixel is tested against the 16 candidates with one load per channel; every lane keeps its own
// saturating mismatch counter, so the allowance must stay below 255. Rejection takes every pixel's
// count into account, so the order in which template pixels are counted does not change results;
// candidates are still decided in row-by-row, left-to-right order, and the first passing one wins.
// Out of line, so that small searches on the per-candidate path keep their code as it was.
[[gnu::noinline]] bool findByCandidateGroups(const PixelBitmap& image, const PixelBitmap& templ,
                                             std::int32_t tolerance, std::int64_t allowance, Point& centre) {
    const std::int32_t W = image.width();
    const std::int32_t H = image.height();
    const std::int32_t w = templ.width();
    const std::int32_t h = templ.height();
    const std::int32_t candidatesPerRow = W - w + 1;
    // A group starting at the row's last candidate reads up to column W + 14.
    const std::size_t planeStride = (static_cast<std::size_t>(W) + kGroupCandidates + 15) & ~std::size_t{15};
    const std::size_t rowBytes = 3 * planeStride;

    GroupBuffers& buffers = threadGroupBuffers();
    std::vector<std::uint8_t>& planes = buffers.planes;
    std::vector<Splat>& bounds = buffers.bounds;
    std::vector<std::size_t>& offsets = buffers.offsets;
    planes.resize(rowBytes * static_cast<std::size_t>(H));

    // Per template pixel and channel, the range [t - T, t + T] (clamped to bytes) that matches,
    // as its low end and width (see outsideLanes).
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    bounds.resize(6 * pixels);
    offsets.resize(pixels);
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* tp = templ.row(r);
        for (std::int32_t c = 0; c < w; ++c, tp += 3) {
            const std::size_t i =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(w) + static_cast<std::size_t>(c);
            offsets[i] = static_cast<std::size_t>(r) * rowBytes + static_cast<std::size_t>(c);
            for (int k = 0; k < 3; ++k) {
                const std::int32_t t = tp[k];
                const std::int32_t low = std::max(t - tolerance, 0);
                bounds[6 * i + 2 * static_cast<std::size_t>(k)] = Splat::of(low);
                bounds[6 * i + 2 * static_cast<std::size_t>(k) + 1] = Splat::of(std::min(t + tolerance, 255) - low);
            }
        }
    }

    std::int32_t convertedRows = 0;
    auto convertRowsBelow = [&](std::int32_t end) {
        for (; convertedRows < end; ++convertedRows) {
            const std::uint8_t* src = image.row(convertedRows);
            std::uint8_t* blue = planes.data() + static_cast<std::size_t>(convertedRows) * rowBytes;
            std::uint8_t* green = blue + planeStride;
            std::uint8_t* red = green + planeStride;
            std::int32_t x = 0;
            for (; W - x >= kBlockPixels; x += kBlockPixels, src += 3 * kBlockPixels) {
                splitChannels(src, blue + x, green + x, red + x);
            }
            for (; x < W; ++x, src += 3) {
                blue[x] = src[0];
                green[x] = src[1];
                red[x] = src[2];
            }
            // The padding only feeds lanes that stand for no candidate; zeroed to keep reads defined.
            const std::size_t pad = planeStride - static_cast<std::size_t>(W);
            std::memset(blue + W, 0, pad);
            std::memset(green + W, 0, pad);
            std::memset(red + W, 0, pad);
        }
    };

    const __m128i vectorAllowance = _mm_set1_epi8(static_cast<char>(static_cast<std::uint8_t>(allowance)));
    const __m128i laneIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Lanes past the row's last candidate start saturated, so they never pass.
    auto startCounters = [&](std::int32_t lanes) {
        return _mm_cmpgt_epi8(laneIndex, _mm_set1_epi8(static_cast<char>(std::min(lanes, kGroupCandidates) - 1)));
    };
    const std::size_t firstCheck = std::min(pixels, static_cast<std::size_t>(allowance) + 1);

    // A group is rejected only after its A + 1 first-counted pixels, and many more when template
    // pixels resembling the background come early, since they add nothing. When the first row's
    // groups counted much more than that minimum and the rest of the search is long enough to repay
    // a full pass, the first group's mismatches per pixel order the template pixels, most often
    // mismatching first. The order cannot change any result: a group is rejected only when every
    // lane already exceeds A, and complete counts do not depend on the order.
    auto reorderTemplatePixels = [&] {
        convertRowsBelow(h);
        std::vector<std::uint32_t>& tally = buffers.tally;
        std::vector<std::size_t>& order = buffers.order;
        tally.resize(pixels);
        order.resize(pixels);
        const __m128i laneIsCandidate =
            _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(std::min(candidatesPerRow, kGroupCandidates))), laneIndex);
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* const p = planes.data() + offsets[i];
            const Splat* const bound = &bounds[6 * i];
            const __m128i outside = outsideLanes(p, planeStride, bound);
            const __m128i mismatching =
                _mm_andnot_si128(_mm_cmpeq_epi8(outside, _mm_setzero_si128()), laneIsCandidate);
            tally[i] = static_cast<std::uint32_t>(
                countBits(static_cast<std::uint32_t>(_mm_movemask_epi8(mismatching))));
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return tally[a] > tally[b]; });
        std::vector<Splat>& sortedBounds = buffers.sortedBounds;
        std::vector<std::size_t>& sortedOffsets = buffers.sortedOffsets;
        sortedBounds.resize(bounds.size());
        sortedOffsets.resize(pixels);
        for (std::size_t i = 0; i < pixels; ++i) {
            sortedOffsets[i] = offsets[order[i]];
            std::copy_n(&bounds[6 * order[i]], 6, &sortedBounds[6 * i]);
        }
        bounds.swap(sortedBounds);
        offsets.swap(sortedOffsets);
    };
    GroupScan scan{bounds.data(), offsets.data(), pixels, firstCheck, planeStride, vectorAllowance};
    const bool wide = hasWideVectors();
    std::size_t firstRowSteps = 0;

    for (std::int32_t y = 0; y <= H - h; ++y) {
        convertRowsBelow(y + h);
        const std::uint8_t* const rowBase = planes.data() + static_cast<std::size_t>(y) * rowBytes;
        std::int32_t x0 = 0;
        // Two groups at a time share the template's loads; a single group takes the row's end.
        for (; candidatesPerRow - x0 > kGroupCandidates; x0 += 2 * kGroupCandidates) {
            __m128i counters[2] = {startCounters(candidatesPerRow - x0),
                                   startCounters(candidatesPerRow - x0 - kGroupCandidates)};
            firstRowSteps += wide ? countPairWide(scan, rowBase + x0, counters) : scan.count(rowBase + x0, counters);
            for (int k = 0; k < 2; ++k) {
                const std::uint32_t passing = passingLanes(counters[k], vectorAllowance);
                if (passing != 0) {
                    const std::int32_t x = x0 + k * kGroupCandidates + std::countr_zero(passing);
                    centre = {x + w / 2, y + h / 2};
                    return true;
                }
            }
        }
        if (x0 < candidatesPerRow) {
            __m128i counters[1] = {startCounters(candidatesPerRow - x0)};
            firstRowSteps += scan.count(rowBase + x0, counters);
            const std::uint32_t passing = passingLanes(counters[0], vectorAllowance);
            if (passing != 0) {
                const std::int32_t x = x0 + std::countr_zero(passing);
                centre = {x + w / 2, y + h / 2};
                return true;
            }
        }
        if (y == 0) {
            const auto groupsPerRow =  // calls of Count per row
                static_cast<std::size_t>((candidatesPerRow + 2 * kGroupCandidates - 1) / (2 * kGroupCandidates));
            const auto rowsLeft = static_cast<std::size_t>(H - h);
            if (firstRowSteps > kReorderExcess * groupsPerRow * firstCheck &&
                rowsLeft * groupsPerRow * firstCheck >= kReorderWorkFactor * pixels) {
                reorderTemplatePixels();
                scan.bounds = bounds.data();
                scan.offsets = offsets.data();
            }
        }
    }
    return false;
}
#endif

}  // namespace

std::int64_t subImageAllowance(std::int32_t allowancePercent, std::int32_t width, std::int32_t height) {
    const std::int64_t pixels = std::int64_t{std::max(width, 0)} * std::max(height, 0);
    const float allowance = static_cast<float>(allowancePercent) / 100.0f * static_cast<float>(pixels);
    if (!(allowance < static_cast<float>(pixels))) return pixels;
    if (allowance <= -1.0f) return -1;
    return static_cast<std::int64_t>(allowance);  // truncates toward zero
}

SearchShortcut subImageShortcut(std::int32_t W, std::int32_t H, std::int32_t w, std::int32_t h,
                                std::int32_t tolerance, std::int64_t allowance) {
    if (W < 1 || H < 1 || w < 1 || h < 1 || w > W || h > H) return SearchShortcut::NotFound;
    if (allowance < 0) return SearchShortcut::NotFound;
    if (tolerance >= 255 || allowance >= std::int64_t{w} * h) return SearchShortcut::Found;
    // A negative tolerance makes every pixel a mismatch, more than the allowance.
    if (tolerance < 0) return SearchShortcut::NotFound;
    return SearchShortcut::Compare;
}

bool FindSubImage(const PixelBitmap& image, const PixelBitmap& templ, std::int32_t tolerance,
                  std::int32_t allowancePercent, Point& centre) {
    const std::int32_t W = image.width();
    const std::int32_t H = image.height();
    const std::int32_t w = templ.width();
    const std::int32_t h = templ.height();
    const std::int64_t allowance = subImageAllowance(allowancePercent, w, h);
    switch (subImageShortcut(W, H, w, h, tolerance, allowance)) {
        case SearchShortcut::NotFound: return false;
        case SearchShortcut::Found: centre = {w / 2, h / 2}; return true;
        case SearchShortcut::Compare: break;
    }

#if defined(__SSE2__)
    // The group search pays a set-up proportional to the template's pixels; few candidates do
    // not repay it.
    const std::int64_t candidates = std::int64_t{W - w + 1} * (H - h + 1);
    if (allowance < 255 && W - w + 1 >= kGroupMinimumCandidates && 2 * candidates >= std::int64_t{w} * h)
        return findByCandidateGroups(image, templ, tolerance, allowance, centre);
#endif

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
                byBlocks ? candidatePassesByBlocks(candidate, imageStride, templBytes, templ.stride(), w, h, allowance,
                                                   test, blocks)
                         : candidatePasses(candidate, imageStride, templBytes, templ.stride(), w, h, allowance, test);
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
        count += kBlockPixels - countBits(blocks.mismatchMask(p, keyRun.bytes));
    for (; p != end; p += 3) count += test.matches(p, keyRun.bytes) ? 1 : 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

bool anyPixelNear(const PixelBitmap& image, Colour key, std::int32_t tolerance) {
    // Rows are packed without padding: the pixels can be visited as one run.
    return anyPixelNear(image.bytes().data(), image.bytes().size() / 3, key, tolerance);
}

bool anyPixelNear(const std::uint8_t* run, std::size_t pixels, Colour key, std::int32_t tolerance) {
    if (pixels == 0 || tolerance < 0) return false;
    const ChannelTest test(std::min(tolerance, 255));
    const BlockTest blocks(std::min(tolerance, 255));
    const KeyRun keyRun(key);
    const std::uint8_t* p = run;
    const std::uint8_t* const end = p + 3 * pixels;
    for (; end - p >= 3 * kBlockPixels; p += 3 * kBlockPixels)
        if (~blocks.mismatchMask(p, keyRun.bytes) & kPixelBits) return true;
    for (; p != end; p += 3)
        if (test.matches(p, keyRun.bytes)) return true;
    return false;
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
            std::uint64_t matches = ~blocks.mismatchMask(p, keyRun.bytes) & kPixelBits;
            while (matches != 0) {
                const int bit = std::countr_zero(matches);
                addPixel(x + bit / 3, y, firstOpen);
                matches &= matches - 1;
            }
        }
        for (; x < image.width(); ++x, p += 3) {
            if (test.matches(p, keyRun.bytes)) addPixel(x, y, firstOpen);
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
