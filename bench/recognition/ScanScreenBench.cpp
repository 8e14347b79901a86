// The cost of one screen scan on the stand-in game, whole and by stage, on a full 144-tile board
// and on a late-game board, beside a plain copy of the snapshot. The game sits in an 860 x 700
// window of the in-memory desktop; the area is located and tracked as on every tick. The scans
// here repeat on one unchanged screen, so they measure the kept results and remembered searches
// and face comparisons; WatchingStepBench.cpp measures steps on changing screens.

#include <benchmark/benchmark.h>

#include <memory>

#include "demo/OrchalWindowContent.h"
#include "platform/EventPump.h"
#include "platform/memory/MemoryDesktop.h"
#include "recognition/GameScreen.h"
#include "settings/Settings.h"
#include "sim/OrchalGame.h"
#include "solver/Engine.h"
#include "util/Random.h"

namespace {

class NoBoard final : public BoardAccess {
public:
    void clearReadBoard() override {}
    void readBoard(const std::string&) override {}
};

// Tiles left on the board: 144 (a fresh deal) or the late game (pairs of the solution removed).
struct Scene {
    explicit Scene(int pairsRemoved)
        : game(config()), screen({desktop, desktop, desktop, pump, random}, engine, settings) {
        for (int i = 0; i < pairsRemoved; ++i) {
            game.removeTileForTest(game.solution()[static_cast<std::size_t>(i)].first);
            game.removeTileForTest(game.solution()[static_cast<std::size_t>(i)].second);
        }
        window = desktop.createWindow("Chromium", "Mahjong Orchal - Chromium", {20, 40, 880, 740});
        orchal::RenderOptions options;
        options.width = 860;
        options.height = 700;
        content = std::make_shared<OrchalWindowContent>(game, options);
        desktop.setContent(window, content);
        desktop.setForegroundDirect(window);
        for (int i = 0; i < 8 && !screen.hasGameArea(); ++i) screen.locateGameArea();
        state = screen.scanScreen();
    }
    static orchal::GameConfig config() {
        orchal::GameConfig c;
        c.seed = 17;
        c.slots = 2;
        return c;
    }

    MemoryDesktop desktop;
    NullEventPump pump;
    PseudoRandom random{1};
    Settings settings;
    Engine engine;
    orchal::Game game;
    GameScreen screen;
    std::shared_ptr<OrchalWindowContent> content;
    WindowHandle window = kNoWindow;
    std::string state;
};

Scene& sceneFor(int pairsRemoved) {
    static Scene full(0);
    static Scene late(60);
    return pairsRemoved == 0 ? full : late;
}

void label(benchmark::State& state, Scene& scene) {
    state.counters["tiles"] = static_cast<double>(scene.engine.readBoard().size());
}

void BM_ScanScreen(benchmark::State& state) {
    Scene& scene = sceneFor(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(scene.screen.scanScreen());
    label(state, scene);
}

void BM_Snapshot(benchmark::State& state) {
    Scene& scene = sceneFor(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(scene.screen.imaging().TakeSnapshot(scene.window));
}

void BM_PlainCopyOfSnapshot(benchmark::State& state) {
    Scene& scene = sceneFor(static_cast<int>(state.range(0)));
    scene.screen.imaging().TakeSnapshot(scene.window);
    PixelBitmap copy;
    for (auto _ : state) {
        copy = scene.screen.imaging().snapshot();
        benchmark::DoNotOptimize(copy.bytes().data());
    }
    state.counters["pixels"] = static_cast<double>(copy.width()) * copy.height();
}

void BM_Location(benchmark::State& state) {
    Scene& scene = sceneFor(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(scene.screen.locateGameArea());
}

void BM_BoardReading(benchmark::State& state) {
    Scene& scene = sceneFor(static_cast<int>(state.range(0)));
    scene.screen.locateGameArea();
    for (auto _ : state) scene.screen.boardReader().readBoard(scene.screen.gameAreaOrigin(), scene.state);
    label(state, scene);
}

void BM_Identification(benchmark::State& state) {
    Scene& scene = sceneFor(static_cast<int>(state.range(0)));
    scene.screen.locateGameArea();
    scene.screen.boardReader().readBoard(scene.screen.gameAreaOrigin(), scene.state);
    Board board = scene.engine.readBoard();
    for (auto _ : state) {
        state.PauseTiming();
        for (Tile& t : board) t.face = '.';
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.screen.boardReader().identifier().identifyFaces(board, 'A'));
    }
    label(state, scene);
}

void BM_HotSpotChecks(benchmark::State& state) {
    Scene& scene = sceneFor(static_cast<int>(state.range(0)));
    scene.screen.locateGameArea();
    ImagingScreenSearch search(scene.screen.imaging());
    NoBoard board;
    ScreenStateDetector detector;
    detector.rebuildHotSpots(scene.screen.gameAreaOrigin());
    for (auto _ : state) benchmark::DoNotOptimize(detector.scan(3, 2, scene.window, search, board));
}

// Argument: pairs removed before the scan (0: full board of 144 tiles; 60: 24 tiles left).
BENCHMARK(BM_ScanScreen)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Snapshot)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopyOfSnapshot)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Location)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardReading)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Identification)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HotSpotChecks)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
