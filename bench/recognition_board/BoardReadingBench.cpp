// Cost of one board reading (edge scan, classification, hint marks, display copy, face
// identification) on the stand-in game's screens, beside a plain copy of an 850 x 650 snapshot.

#include <benchmark/benchmark.h>

#include <vector>

#include "recognition/BoardReader.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "tests/recognition_board/TileDrawing.h"

namespace {

// Plays the first pairsRemoved pairs of the deal's own solution, then renders an 850 x 650 screen
// with the origin at (40, 610) and keeps its ground truth, which gives the origin and screen state
// each reading is handed.
struct Screen {
    explicit Screen(int pairsRemoved) : game(config()) {
        const auto& solution = game.solution();
        // The bound on the solution's size means that asking for more pairs than it holds just
        // plays the whole solution.
        for (int k = 0; k < pairsRemoved && k < static_cast<int>(solution.size()); ++k) {
            game.clickTile(solution[static_cast<std::size_t>(k)].first);
            game.clickTile(solution[static_cast<std::size_t>(k)].second);
        }
        options.width = 850;
        options.height = 650;
        options.origin = {40, 610};
        truth = orchal::makeGroundTruth(game, options);
        scene = std::make_unique<boardtest::Scene>(orchal::renderScreen(game, options));
    }
    static orchal::GameConfig config() {
        orchal::GameConfig config;
        config.seed = 11;
        config.slots = 3;
        config.seasonInfo = false;
        return config;
    }
    orchal::Game game;
    orchal::RenderOptions options;
    orchal::GroundTruth truth;
    std::unique_ptr<boardtest::Scene> scene;
};

// Each timed iteration reads the whole board again from the same rendered snapshot into the same
// board and hints. The counters after the loop report the last reading's tile count and how many
// of those tiles it marked free.
void readBoard(benchmark::State& state, int pairsRemoved) {
    Screen screen(pairsRemoved);
    Board board;
    std::vector<Point> hints;
    BoardReader reader(screen.scene->imaging, board, hints);
    for (auto _ : state) {
        reader.readBoard(screen.truth.origin, screen.truth.screenState);
        benchmark::DoNotOptimize(board.data());
    }
    std::size_t free = 0;
    for (const Tile& t : board) free += t.free ? 1 : 0;
    state.counters["tiles"] = static_cast<double>(board.size());
    state.counters["free"] = static_cast<double>(free);
}

// The board is read once, untimed. Each iteration then resets every face to '.', so that every
// identification starts from the same unidentified board.
void identifyFaces(benchmark::State& state, int pairsRemoved) {
    Screen screen(pairsRemoved);
    Board board;
    std::vector<Point> hints;
    BoardReader reader(screen.scene->imaging, board, hints);
    reader.readBoard(screen.truth.origin, screen.truth.screenState);
    for (auto _ : state) {
        for (Tile& t : board) t.face = '.';
        benchmark::DoNotOptimize(reader.identifier().identifyFaces(board, 'A'));
    }
}

// The baseline: one copy assignment of the whole snapshot. Its width and height are reported so
// the copy's size sits beside the reading's cost.
void plainCopy(benchmark::State& state) {
    Screen screen(0);
    const PixelBitmap& snapshot = screen.scene->imaging.snapshot();
    PixelBitmap copy;
    for (auto _ : state) {
        copy = snapshot;
        benchmark::DoNotOptimize(copy.bytes().data());
    }
    state.counters["width"] = snapshot.width();
    state.counters["height"] = snapshot.height();
}

}  // namespace

// Removing 0 pairs gives the full board. Removing 60 pairs of a 144-tile deal leaves 144 - 120 =
// 24 tiles.
BENCHMARK_CAPTURE(readBoard, full_144, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readBoard, late_game, 60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(identifyFaces, full_144, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(identifyFaces, late_game, 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainCopy)->Unit(benchmark::kMicrosecond);
