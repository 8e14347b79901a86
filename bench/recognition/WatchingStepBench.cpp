// The cost of one monitoring step (snapshot plus scanScreen) on a full 144-tile board with the
// game at 100 % in the middle of windows of 850 x 650 to 3840 x 2160, beside plain copies of the
// same frame measured in the same run:
// - locked: the area is tracked and the board changed since the last step (a full reading), in
//   one pixel or with a new deal;
// - unchanged: the area is tracked and nothing it reads changed;
// - searching: the tick of the quarter search that finds the game (whole snapshot, search, scan),
//   on the same deal as the tick before (searches on unchanged pixels keep their answers) or a new one;
// - copies: the whole window, the 848 x 600 game area, and the parts a tracking step copies.
// The screen is a prepared frame: a capture costs the copy of the rows it asks for, and a refresh
// the comparison of those rows, as a shared-memory screen copy does, not the drawing of the game.

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "demo/OrchalWindowContent.h"
#include "platform/EventPump.h"
#include "platform/memory/MemoryDesktop.h"
#include "recognition/GameScreen.h"
#include "settings/Settings.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "solver/Engine.h"
#include "util/Random.h"

namespace {

// The in-memory desktop's windows, with screen copies cut from a prepared frame.
class FrameDesktop final : public WindowSystem {
public:
    explicit FrameDesktop(MemoryDesktop& desk) : desk_(desk) {}

    void setFrame(const PixelBitmap* frame) { frame_ = frame; }

    bool copyScreen(const Region& region, PixelBitmap& out) override {
        if (out.width() != region.width() || out.height() != region.height()) {
            out = PixelBitmap(region.width(), region.height());
        }
        const Region c{std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, frame_->width() - 1),
                       std::min(region.bottom, frame_->height() - 1)};
        if (c.left != region.left || c.top != region.top || c.right != region.right || c.bottom != region.bottom) {
            std::fill(out.bytes().begin(), out.bytes().end(), std::uint8_t{0});
        }
        if (c.left > c.right || c.top > c.bottom) return true;
        const std::size_t bytes = static_cast<std::size_t>(c.width()) * 3;
        for (std::int32_t y = c.top; y <= c.bottom; ++y) {
            std::memcpy(out.row(y - region.top) + static_cast<std::size_t>(c.left - region.left) * 3,
                        frame_->row(y) + static_cast<std::size_t>(c.left) * 3, bytes);
        }
        return true;
    }
    // As the X11 back end does: each row compared and copied in one pass, nothing allocated.
    std::optional<bool> refreshScreen(const Region& region, PixelBitmap& target, Point at) override {
        if (region.left < 0 || region.top < 0 || region.right >= frame_->width() || region.bottom >= frame_->height()) {
            return WindowSystem::refreshScreen(region, target, at);
        }
        bool changed = false;
        const std::size_t bytes = static_cast<std::size_t>(region.width()) * 3;
        for (std::int32_t y = region.top; y <= region.bottom; ++y) {
            std::uint8_t* to = target.row(at.y + y - region.top) + static_cast<std::size_t>(at.x) * 3;
            changed = copyIfChanged(frame_->row(y) + static_cast<std::size_t>(region.left) * 3, to, bytes) || changed;
        }
        return changed;
    }
    WindowHandle desktopWindow() const override { return desk_.desktopWindow(); }
    std::optional<ScreenRect> windowRect(WindowHandle w) const override { return desk_.windowRect(w); }
    std::vector<WindowHandle> topLevelWindows() const override { return desk_.topLevelWindows(); }
    std::vector<WindowHandle> descendantWindows(WindowHandle p) const override { return desk_.descendantWindows(p); }
    bool isWindow(WindowHandle w) const override { return desk_.isWindow(w); }
    bool isVisible(WindowHandle w) const override { return desk_.isVisible(w); }
    bool isMinimised(WindowHandle w) const override { return desk_.isMinimised(w); }
    std::string className(WindowHandle w) const override { return desk_.className(w); }
    std::string windowTitle(WindowHandle w) const override { return desk_.windowTitle(w); }
    WindowHandle parentWindow(WindowHandle w) const override { return desk_.parentWindow(w); }
    WindowHandle windowFromPoint(Point p) const override { return desk_.windowFromPoint(p); }
    WindowHandle foregroundWindow() const override { return desk_.foregroundWindow(); }
    bool setForegroundWindow(WindowHandle w) override { return desk_.setForegroundWindow(w); }
    bool resizeWindow(WindowHandle w, std::int32_t width, std::int32_t height) override {
        return desk_.resizeWindow(w, width, height);
    }
    ScreenSize screenSize() const override { return desk_.screenSize(); }
    const BrowserClassNames& browserClassNames() const override { return desk_.browserClassNames(); }

private:
    MemoryDesktop& desk_;
    const PixelBitmap* frame_ = nullptr;
};

// The game centred in a width x height window at the screen's top-left corner; two frames that
// differ in one pixel of the board's background, so that alternating them makes every step read.
struct Scene {
    Scene(std::int32_t width, std::int32_t height)
        : desk({width + 10, height + 10}),
          frames(desk),
          game(config()),
          screen({frames, desk, desk, pump, random}, engine, settings) {
        window = desk.createWindow("Navigator", "Mahjong Orchal - Navigator", {0, 0, width, height});
        orchal::RenderOptions options;
        options.width = width;
        options.height = height;
        options.origin = {(width - 800) / 2 + 25, (height - 640) / 2 + 605};
        desk.setContent(window, std::make_shared<OrchalWindowContent>(game, options));
        desk.setForegroundDirect(window);
        frame = desk.composeScreen();
        touched = frame;
        otherDeal = frame;
        orchal::GameConfig otherConfig = config();
        otherConfig.seed += 1;
        const PixelBitmap otherWindow = orchal::renderScreen(orchal::Game(otherConfig), options);
        for (std::int32_t y = 0; y < otherWindow.height(); ++y) {
            std::memcpy(otherDeal.row(y), otherWindow.row(y), otherWindow.stride());
        }
        const Point corner{options.origin.x - 13, options.origin.y - 566};  // the board region's corner
        touched.set(corner.x, corner.y, Bgr{1, 2, 3});
        frames.setFrame(&frame);
        for (int i = 0; i < 12 && !screen.hasGameArea(); ++i) screen.scanScreen();
        screen.scanScreen();
        areaFound = screen.hasGameArea() && engine.readBoard().size() == 144;
    }
    static orchal::GameConfig config() {
        orchal::GameConfig c;
        c.seed = 17;
        c.slots = 2;
        return c;
    }

    MemoryDesktop desk;
    FrameDesktop frames;
    NullEventPump pump;
    PseudoRandom random{1};
    Settings settings;
    Engine engine;
    orchal::Game game;
    GameScreen screen;
    WindowHandle window = kNoWindow;
    PixelBitmap frame;
    PixelBitmap touched;
    PixelBitmap otherDeal;  // another full board in the same window
    bool areaFound = false;
};

Scene& sceneFor(const benchmark::State& state) {
    static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<Scene>> scenes;
    auto& scene = scenes[{state.range(0), state.range(1)}];
    if (!scene) scene = std::make_unique<Scene>(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
    return *scene;
}

bool ready(benchmark::State& state, Scene& scene) {
    if (!scene.areaFound) state.SkipWithError("the game area was not found on a full board");
    return scene.areaFound;
}

// Every step sees the frame alternate with `other`.
void alternate(benchmark::State& state, Scene& scene, const PixelBitmap& other) {
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        scene.frames.setFrame(odd ? &other : &scene.frame);
        benchmark::DoNotOptimize(scene.screen.scanScreen());
    }
    scene.frames.setFrame(&scene.frame);
    state.counters["tiles"] = static_cast<double>(scene.engine.readBoard().size());
}

// The board picture changed in one pixel: everything is read again; searches and face
// comparisons on pixels that did not change keep their answers.
void BM_StepLocked(benchmark::State& state) {
    Scene& scene = sceneFor(state);
    if (ready(state, scene)) alternate(state, scene, scene.touched);
}

// A different deal on every step: every tile face is new.
void BM_StepLockedNewDeal(benchmark::State& state) {
    Scene& scene = sceneFor(state);
    if (ready(state, scene)) alternate(state, scene, scene.otherDeal);
}

void BM_StepUnchanged(benchmark::State& state) {
    Scene& scene = sceneFor(state);
    if (!ready(state, scene)) return;
    scene.screen.scanScreen();
    const std::uint64_t serial = scene.screen.imaging().snapshotSerial();
    for (auto _ : state) benchmark::DoNotOptimize(scene.screen.scanScreen());
    if (scene.screen.imaging().snapshotSerial() != serial) state.SkipWithError("the screen was read as changed");
}

// With the lock lost, the tick that runs the quarter search; the ticks before it only take a
// snapshot and look for the home icon, and are not timed.
void BM_StepSearching(benchmark::State& state) {
    Scene& scene = sceneFor(state);
    if (!ready(state, scene)) return;
    for (auto _ : state) {
        state.PauseTiming();
        scene.screen.locator().onGameWindowChanged();
        while (scene.screen.locator().regionCounter() != area::kWindowSearchTick - 1) scene.screen.scanScreen();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.screen.scanScreen());
    }
    if (!scene.screen.locator().areaLocked()) state.SkipWithError("the quarter search did not find the game");
}

// The same tick with another deal each time: the quarter's pixels change, nothing is remembered.
void BM_StepSearchingNewDeal(benchmark::State& state) {
    Scene& scene = sceneFor(state);
    if (!ready(state, scene)) return;
    bool odd = false;
    for (auto _ : state) {
        state.PauseTiming();
        odd = !odd;
        scene.frames.setFrame(odd ? &scene.otherDeal : &scene.frame);
        scene.screen.locator().onGameWindowChanged();
        while (scene.screen.locator().regionCounter() != area::kWindowSearchTick - 1) scene.screen.scanScreen();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.screen.scanScreen());
    }
    scene.frames.setFrame(&scene.frame);
    if (!scene.screen.locator().areaLocked()) state.SkipWithError("the quarter search did not find the game");
}

void copyRegions(benchmark::State& state, Scene& scene, const std::vector<Region>& regions) {
    std::vector<PixelBitmap> copies(regions.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < regions.size(); ++i) {
            scene.frames.copyScreen(regions[i], copies[i]);
            benchmark::DoNotOptimize(copies[i].bytes().data());
        }
    }
    double pixels = 0;
    for (const Region& r : regions) pixels += static_cast<double>(r.width()) * r.height();
    state.counters["pixels"] = pixels;
}

void BM_CopyWindow(benchmark::State& state) {
    Scene& scene = sceneFor(state);
    const ScreenRect outer = scene.desk.windowRect(scene.window).value_or(ScreenRect{});
    copyRegions(state, scene, {{outer.left, outer.top, outer.right, outer.bottom}});
}

void BM_CopyGameArea(benchmark::State& state) {
    Scene& scene = sceneFor(state);
    copyRegions(state, scene, {{0, 0, 847, 599}});
}

// The parts a tracking step copies, in window coordinates (the window sits at the screen's corner).
void BM_CopyTrackedParts(benchmark::State& state) {
    Scene& scene = sceneFor(state);
    if (!ready(state, scene)) return;
    copyRegions(state, scene, scene.screen.locator().trackedParts(static_cast<std::int32_t>(state.range(0))));
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({850, 650})->Args({1920, 1080})->Args({2560, 1440})->Args({3840, 2160});
    b->ArgNames({"w", "h"});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_StepLocked)->Apply(sizes);
BENCHMARK(BM_StepLockedNewDeal)->Apply(sizes);
BENCHMARK(BM_StepUnchanged)->Apply(sizes);
BENCHMARK(BM_StepSearching)->Apply(sizes);
BENCHMARK(BM_StepSearchingNewDeal)->Apply(sizes);
BENCHMARK(BM_CopyWindow)->Apply(sizes);
BENCHMARK(BM_CopyGameArea)->Apply(sizes);
BENCHMARK(BM_CopyTrackedParts)->Apply(sizes);

}  // namespace
