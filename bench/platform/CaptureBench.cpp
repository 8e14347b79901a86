// Cost of one 850 x 650 screen copy, the size of a game window snapshot.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/memory/MemoryDesktop.h"
#include "platform/x11/X11Desktop.h"
#include "xsession/XServerEnvironment.h"

namespace {

constexpr Region kArea{100, 80, 949, 729};

class Stripes : public WindowContent {
public:
    void paint(PixelBitmap& target) override {
        for (std::int32_t y = 0; y < target.height(); ++y)
            for (std::int32_t x = 0; x < target.width(); ++x)
                target.set(x, y, Bgr{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90});
    }
};

void BM_MemoryDesktopCopy(benchmark::State& state) {
    MemoryDesktop desk;
    const WindowHandle w = desk.createWindow("Chromium", "game", {90, 60, 990, 760});
    desk.setContent(w, std::make_shared<Stripes>());
    desk.createWindow("Other", "other", {0, 0, 300, 300});
    PixelBitmap out;
    for (auto _ : state) {
        desk.copyScreen(kArea, out);
        benchmark::DoNotOptimize(out.bytes().data());
    }
}
BENCHMARK(BM_MemoryDesktopCopy)->Unit(benchmark::kMillisecond);

// One private X server for the whole program, stopped when it exits.
X11Desktop* sharedDesktop() {
    static XServerEnvironment server;
    static std::unique_ptr<X11Desktop> desktop;
    if (!desktop && server.start(/*withWindowManager=*/false)) desktop = std::make_unique<X11Desktop>(server.displayName());
    return desktop && desktop->connected() ? desktop.get() : nullptr;
}

void BM_X11Copy(benchmark::State& state) {
    X11Desktop* desktop = sharedDesktop();
    if (!desktop) {
        state.SkipWithError("no X server (Xvfb missing?)");
        return;
    }
    const bool shared = state.range(0) != 0;
    if (shared && !desktop->usingSharedMemory()) {
        state.SkipWithError("MIT-SHM not available");
        return;
    }
    if (!shared) desktop->disableSharedMemory();
    PixelBitmap out;
    for (auto _ : state) {
        desktop->copyScreen(kArea, out);
        benchmark::DoNotOptimize(out.bytes().data());
    }
    state.SetLabel(shared ? "XShm" : "XGetImage");
}
// The shared-memory run comes first: the other one switches shared memory off for good.
BENCHMARK(BM_X11Copy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
