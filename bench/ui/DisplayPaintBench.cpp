// The board display's paint at the control cycle's pace: a full board region stretched into
// the display with the move's frames, beside a plain copy of the display-sized canvas.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "imaging/BitmapOps.h"
#include "imaging/TransparentBlit.h"
#include "solver/Engine.h"
#include "ui/WendrelDisplay.h"

namespace {

// Fixed inputs for the display: a 776 x 473 patterned capture as the board region, an empty search
// board, one move between (400, 300) and (440, 300), and hinting always on with no match overlays.
struct BenchSources final : DisplaySources {
    Region region{13, 59, 788, 531};  // 776 x 473, the board region of a located game
    PixelBitmap capture;
    std::array<PixelBitmap, 40> pictures{};
    Board board;
    bool showMove = true;

    // Fills the capture with a pattern that varies in both x and y, so the stretch works on
    // non-uniform pixels. The casts wrap the values modulo 256: x = 40 gives 280, stored as 24.
    BenchSources() : capture(776, 473) {
        for (std::int32_t y = 0; y < capture.height(); ++y)
            for (std::int32_t x = 0; x < capture.width(); ++x)
                capture.set(x, y, {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 3),
                                   static_cast<std::uint8_t>((x ^ y) & 0xFF)});
    }
    Region boardRegion() const override { return region; }
    const PixelBitmap& boardCapture() const override { return capture; }
    std::uint64_t boardCaptureSerial() const override { return 0; }
    // at() throws for a position outside 0..39.
    const PixelBitmap& hotSpotPicture(int position) const override { return pictures.at(position); }
    const Board& searchBoard() const override { return board; }
    PairClicks move() const override { return {{400, 300}, {440, 300}}; }
    bool alwaysHint() const override { return true; }
    bool showAllMatches() const override { return false; }
    bool showHighlightedMatches() const override { return false; }
    bool showMoveRequested() const override { return showMove; }
    void setShowMoveRequested(bool value) override { showMove = value; }
};

// The display is given a 212 x 177 canvas and a screen state of forty '.' characters. The loaded
// resource is replaced by a blank 227 x 328 bitmap if loading fails. The actions are set again on
// every iteration before the paint.
void BM_DisplayPaintFullBoard(benchmark::State& state) {
    BenchSources sources;
    WendrelDisplay display(sources, LoadResourceBitmap(156).value_or(PixelBitmap(227, 328)), {8, 11});
    PixelBitmap canvas(212, 177);
    display.setScreenState(std::string(40, '.'));
    for (auto _ : state) {
        display.setActions({kActionPlayMove});
        display.paint(canvas);
        benchmark::DoNotOptimize(canvas.bytes().data());
    }
}
BENCHMARK(BM_DisplayPaintFullBoard)->Unit(benchmark::kMicrosecond);

// The stretch alone: the whole capture drawn into 210 x 160 at (1, 1) on the same canvas size, so
// the paint's other work can be told apart from it.
void BM_StretchBoardRegion(benchmark::State& state) {
    BenchSources sources;
    PixelBitmap canvas(212, 177);
    const CTransBmp board(sources.capture);
    for (auto _ : state) {
        board.DrawTransparentStretched(canvas, 1, 1, 210, 160);
        benchmark::DoNotOptimize(canvas.bytes().data());
    }
}
BENCHMARK(BM_StretchBoardRegion)->Unit(benchmark::kMicrosecond);

// The floor: one memcpy of a canvas the display's size.
void BM_PlainCopyOfTheDisplay(benchmark::State& state) {
    const PixelBitmap source(212, 177, {1, 2, 3});
    PixelBitmap canvas(212, 177);
    for (auto _ : state) {
        std::memcpy(canvas.bytes().data(), source.bytes().data(), source.bytes().size());
        benchmark::DoNotOptimize(canvas.bytes().data());
    }
}
BENCHMARK(BM_PlainCopyOfTheDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace
