// Cost of drawing the stand-in's screen and of its ground truth (tests and the demo render a
// frame per state or per event).

#include <benchmark/benchmark.h>

#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"

namespace {

// Plays the first ten solution pairs of seed 9 with three slots. It answers Yes whenever an Info
// dialog is open after a pair, so the next pair's clicks are not made with a dialog still open.
orchal::Game midGame() {
    orchal::GameConfig c;
    c.seed = 9;
    c.slots = 3;
    orchal::Game g(c);
    for (std::size_t k = 0; k < 10; ++k) {
        g.clickTile(g.solution()[k].first);
        g.clickTile(g.solution()[k].second);
        if (g.dialog() == orchal::Dialog::Info) g.press({orchal::Target::DialogYes});
    }
    return g;
}

// Uses default render options, so the timing covers the default screen size.
void BM_RenderPyramidScreen(benchmark::State& state) {
    const orchal::Game g = midGame();
    const orchal::RenderOptions o;
    for (auto _ : state) benchmark::DoNotOptimize(orchal::renderScreen(g, o));
}
BENCHMARK(BM_RenderPyramidScreen)->Unit(benchmark::kMillisecond);

void BM_GroundTruthPyramid(benchmark::State& state) {
    const orchal::Game g = midGame();
    const orchal::RenderOptions o;
    for (auto _ : state) benchmark::DoNotOptimize(orchal::makeGroundTruth(g, o));
}
BENCHMARK(BM_GroundTruthPyramid)->Unit(benchmark::kMillisecond);

// The seed goes up by one each iteration, so every iteration builds a different deal rather than
// the same one again.
void BM_FreshPyramidDeal(benchmark::State& state) {
    std::uint32_t seed = 1;
    for (auto _ : state) {
        orchal::GameConfig c;
        c.seed = seed++;
        benchmark::DoNotOptimize(orchal::Game(c));
    }
}
BENCHMARK(BM_FreshPyramidDeal)->Unit(benchmark::kMillisecond);

}  // namespace
