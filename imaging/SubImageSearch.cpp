#include "imaging/SubImageSearch.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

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
    const std::size_t imageStride = image.stride();
    const std::uint8_t* const imageBytes = image.bytes().data();
    const std::uint8_t* const templBytes = templ.bytes().data();
    for (std::int32_t y = 0; y <= H - h; ++y) {
        const std::uint8_t* rowStart = imageBytes + static_cast<std::size_t>(y) * imageStride;
        for (std::int32_t x = 0; x <= W - w; ++x) {
            if (CandidatePasses(rowStart + static_cast<std::size_t>(x) * 3, imageStride, templBytes, templ.stride(), w,
                                h, allowance, test)) {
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
    const std::uint8_t keyBytes[3] = {BlueOf(key), GreenOf(key), RedOf(key)};
    // Rows are packed without padding: the pixels can be visited as one run.
    const std::uint8_t* p = image.bytes().data();
    const std::uint8_t* const end = p + image.bytes().size();
    std::int64_t count = 0;
    for (; p != end; p += 3) count += test.MatchesKey(p, keyBytes) ? 1 : 0;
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
    const std::uint8_t keyBytes[3] = {BlueOf(key), GreenOf(key), RedOf(key)};
    const std::int64_t d = proximity;

    // Seeds are created in scan order, so their y never decreases along the list: once a seed
    // lies more than d rows above the current row, it and every earlier seed can take no more
    // pixels. `firstOpen` skips that prefix; among the rest the vertical test always holds.
    std::size_t firstOpen = 0;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        while (firstOpen < found.size() && found[firstOpen].seedY < y - d) ++firstOpen;
        const std::uint8_t* p = image.row(y);
        for (std::int32_t x = 0; x < image.width(); ++x, p += 3) {
            if (!test.MatchesKey(p, keyBytes)) continue;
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
                continue;
            }
            ++taker->pixels;
            taker->box.left = std::min(taker->box.left, x);
            taker->box.right = std::max(taker->box.right, x);
            taker->box.top = std::min(taker->box.top, y);
            taker->box.bottom = std::max(taker->box.bottom, y);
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
