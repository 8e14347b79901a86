// Cost of the searches recognition makes on every tick, beside a plain copy of a game-window
// sized image (the floor any screen reading pays once).

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "imaging/BitmapOps.h"
#include "imaging/ScreenImaging.h"
#include "imaging/SubImageSearch.h"

namespace {

PixelBitmap noise(std::int32_t width, std::int32_t height, unsigned seed) {
    std::mt19937 random(seed);
    PixelBitmap bitmap(width, height);
    for (std::uint8_t& b : bitmap.bytes()) b = static_cast<std::uint8_t>(random());
    return bitmap;
}

// A screen that never changes; the snapshot is taken once.
class StillScreen : public ScreenSource {
public:
    explicit StillScreen(PixelBitmap pixels) : pixels_(std::move(pixels)) {}
    WindowHandle desktopWindow() const override { return 1; }
    std::optional<ScreenRect> windowRect(WindowHandle) const override {
        return ScreenRect{0, 0, pixels_.width() - 1, pixels_.height() - 1};
    }
    bool copyScreen(const Region& region, PixelBitmap& out) override {
        out = CropBitmap(pixels_, region);
        return true;
    }

private:
    PixelBitmap pixels_;
};

// Template search with no match: args are width and height of the searched image, the
// tolerance and the allowance percent (the game-area anchors use 25/5, 35/10 and 45/15).
void BM_FindSubImageNoMatch(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    const auto tolerance = static_cast<std::int32_t>(state.range(2));
    const auto percent = static_cast<std::int32_t>(state.range(3));
    const PixelBitmap image = noise(width, height, 1);
    const PixelBitmap templ = noise(19, 19, 2);
    for (auto _ : state) {
        Point centre;
        benchmark::DoNotOptimize(FindSubImage(image, templ, tolerance, percent, centre));
    }
}
BENCHMARK(BM_FindSubImageNoMatch)
    ->ArgNames({"w", "h", "tol", "pct"})
    ->Args({425, 325, 25, 5})
    ->Args({425, 325, 35, 10})
    ->Args({425, 325, 45, 15})
    ->Args({51, 51, 35, 10})
    ->Args({36, 37, 45, 15})
    ->Args({29, 29, 35, 10})
    ->Unit(benchmark::kMicrosecond);

// An exact copy of the 19 x 19 template at the last candidate of noise (tolerance 35, 10 %):
// every earlier candidate is rejected first.
void BM_FindSubImageLastCandidate(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    PixelBitmap image = noise(width, height, 1);
    const PixelBitmap templ = noise(19, 19, 2);
    for (std::int32_t y = 0; y < 19; ++y)
        for (std::int32_t x = 0; x < 19; ++x) image.set(width - 19 + x, height - 19 + y, templ.at(x, y));
    for (auto _ : state) {
        Point centre;
        benchmark::DoNotOptimize(FindSubImage(image, templ, 35, 10, centre));
    }
}
BENCHMARK(BM_FindSubImageLastCandidate)
    ->ArgNames({"w", "h"})
    ->Args({425, 325})
    ->Args({51, 51})
    ->Unit(benchmark::kMicrosecond);

// A 23 x 23 icon whose upper half is the flat background of a 61 x 306 strip that does not hold
// it (tolerance 45, 15 %), as when the home icon is looked for: early candidates match the
// background pixels of the template, so only its other pixels reject them.
void BM_FindIconOnFlatBackground(benchmark::State& state) {
    const Bgr background{200, 180, 150};
    PixelBitmap strip(61, 306, background);
    const PixelBitmap marks = noise(61, 306, 10);
    for (std::int32_t y = 0; y < 306; y += 40)  // sparse noisy features
        for (std::int32_t x = 0; x < 61; ++x) strip.set(x, y, marks.at(x, y));
    PixelBitmap icon(23, 23, background);
    const PixelBitmap lower = noise(23, 12, 11);
    for (std::int32_t y = 0; y < 12; ++y)
        for (std::int32_t x = 0; x < 23; ++x) icon.set(x, 11 + y, lower.at(x, y));
    for (auto _ : state) {
        Point centre;
        benchmark::DoNotOptimize(FindSubImage(strip, icon, 45, 15, centre));
    }
}
BENCHMARK(BM_FindIconOnFlatBackground)->Unit(benchmark::kMicrosecond);

// The inner 18 x 23 face image of one tile against the outer 22 x 27 image of another
// (tolerance 85, 8 %): a different face (no match) and the same face (match at (2, 2)).
void BM_FindFaceInFace(benchmark::State& state) {
    const bool sameFace = state.range(0) != 0;
    const PixelBitmap outer = noise(22, 27, 3);
    const PixelBitmap inner = CropBitmap(sameFace ? outer : noise(22, 27, 4), Region{2, 2, 19, 24});
    for (auto _ : state) {
        Point centre;
        benchmark::DoNotOptimize(FindSubImage(outer, inner, 85, 8, centre));
    }
}
BENCHMARK(BM_FindFaceInFace)->ArgName("same")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 9 x 39 strip cut from the snapshot and counted, as the board reading does.
void BM_CountColourInRegion(benchmark::State& state) {
    StillScreen screen(noise(850, 650, 5));
    ScreenImaging imaging(screen);
    imaging.TakeSnapshot(2);
    const Colour key = makeColour(0x80, 0x80, 0x80);
    for (auto _ : state) {
        benchmark::DoNotOptimize(imaging.CountColourInRegion(2, key, Region{400, 300, 408, 338}, 40));
    }
}
BENCHMARK(BM_CountColourInRegion)->Unit(benchmark::kMicrosecond);

// The hint search over a 776 x 473 board: two marked tiles among plain ones (tolerance 5,
// proximity 65, at least 5 pixels).
void BM_FindColourClusters(benchmark::State& state) {
    PixelBitmap board = noise(776, 473, 6);
    const Bgr hint{0x20, 0xC0, 0x30};
    for (const Point at : {Point{120, 80}, Point{500, 300}}) {
        for (std::int32_t y = 0; y < 27; ++y) {
            board.set(at.x, at.y + y, hint);
            board.set(at.x + 21, at.y + y, hint);
        }
        for (std::int32_t x = 0; x < 22; ++x) {
            board.set(at.x + x, at.y, hint);
            board.set(at.x + x, at.y + 26, hint);
        }
    }
    for (auto _ : state) {
        std::vector<Region> clusters;
        benchmark::DoNotOptimize(FindColourClusters(board, toColour(hint), 5, 65, 5, clusters));
        benchmark::DoNotOptimize(clusters.data());
    }
}
BENCHMARK(BM_FindColourClusters)->Unit(benchmark::kMicrosecond);

void BM_HashBitmap(benchmark::State& state) {
    const PixelBitmap face = noise(22, 27, 7);
    for (auto _ : state) {
        std::uint32_t hash = 0;
        benchmark::DoNotOptimize(HashBitmap(face, hash));
        benchmark::DoNotOptimize(hash);
    }
}
BENCHMARK(BM_HashBitmap)->Unit(benchmark::kMicrosecond);

// The floor: copying the bytes of an 850 x 650 24-bit image into an existing buffer.
void BM_PlainCopy850x650(benchmark::State& state) {
    const PixelBitmap source = noise(850, 650, 8);
    std::vector<std::uint8_t> target(source.bytes().size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.bytes().data(), target.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(target.size()));
}
BENCHMARK(BM_PlainCopy850x650)->Unit(benchmark::kMicrosecond);

// For comparison: the snapshot of an 850 x 650 window through ScreenImaging (allocation included).
void BM_TakeSnapshot850x650(benchmark::State& state) {
    StillScreen screen(noise(851, 651, 9));
    ScreenImaging imaging(screen);
    for (auto _ : state) benchmark::DoNotOptimize(imaging.TakeSnapshot(2));
}
BENCHMARK(BM_TakeSnapshot850x650)->Unit(benchmark::kMicrosecond);

}  // namespace
