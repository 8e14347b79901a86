// The recognition on arbitrary pixels: windows of any size (also none) anywhere on the screen,
// showing noise, the stand-in game with its game area anywhere (also far outside the window), or
// the stand-in game with pixels, blocks and key colours painted over it. scanScreen runs as the
// control cycle runs it, and the board reading runs on the same snapshot with an origin anywhere,
// also far outside. Every screen state has 40 characters of 'X' and '.', and every tile and hint
// point read lies in the board region or a holding slot of the origin it was read with.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/EventPump.h"
#include "platform/memory/MemoryDesktop.h"
#include "recognition/BoardReader.h"
#include "recognition/GameScreen.h"
#include "settings/Settings.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "solver/Engine.h"
#include "tests/fuzz/FuzzInput.h"
#include "util/Random.h"

namespace {

constexpr std::int32_t kMaxWidth = 1400;
constexpr std::int32_t kMaxHeight = 1000;

class FrameContent final : public WindowContent {
public:
    explicit FrameContent(PixelBitmap frame) : frame_(std::move(frame)) {}
    void paint(PixelBitmap& target) override {
        if (target.width() == frame_.width() && target.height() == frame_.height()) target = frame_;
    }

private:
    PixelBitmap frame_;
};

// Colours the recognition keys on, and a few others, for painting over the stand-in's screen.
constexpr Bgr kPaints[] = {
    {207, 229, 230}, {210, 221, 230}, {161, 123, 129}, {188, 218, 230}, {71, 195, 132},
    {0, 0, 0},       {255, 255, 255}, {30, 72, 20},    {22, 142, 204},  {52, 206, 250},
};

// Pixels from a pattern of the input repeated (rows that shift against each other), or from a
// generator seeded by it.
PixelBitmap noise(FuzzInput& in, std::int32_t width, std::int32_t height) {
    PixelBitmap frame(width, height);
    const std::string pattern = in.bytes(in.integral<std::size_t>(0, 512));
    std::uint32_t state = in.integral<std::uint32_t>(0, 0xFFFFFFFF);
    for (std::size_t i = 0; i < frame.bytes().size(); ++i) {
        state = state * 1664525u + 1013904223u;
        frame.bytes()[i] = pattern.empty() ? static_cast<std::uint8_t>(state >> 24)
                                           : static_cast<std::uint8_t>(pattern[i % pattern.size()]);
    }
    return frame;
}

PixelBitmap standIn(FuzzInput& in, std::int32_t width, std::int32_t height) {
    orchal::GameConfig config;
    config.layout = in.flag() ? orchal::LayoutKind::Pyramid : orchal::LayoutKind::Small;
    config.seed = in.integral<std::uint32_t>(1, 1000);
    config.slots = in.integral<int>(1, 3);
    config.showIntro = in.integral<int>(0, 7) == 0;
    config.browserMode = in.flag();
    config.seasonInfo = in.flag();
    orchal::Game game(config);
    const auto& solution = game.solution();
    const int pairs = in.integral<int>(0, 72);
    for (int k = 0; k < pairs && k + 1 < static_cast<int>(solution.size()); ++k) {
        game.clickTile(solution[static_cast<std::size_t>(k)].first);
        game.clickTile(solution[static_cast<std::size_t>(k)].second);
    }
    const int presses = in.integral<int>(0, 3);
    for (int i = 0; i < presses; ++i) {
        orchal::Hit hit;
        hit.target = static_cast<orchal::Target>(in.integral<int>(0, static_cast<int>(orchal::Target::SiteButton)));
        hit.tile = in.integral<int>(0, 143);
        hit.slot = in.integral<int>(0, 2);
        game.press(hit);
    }

    orchal::RenderOptions options = config.browserMode ? orchal::browserRenderOptions() : orchal::RenderOptions();
    options.width = width;
    options.height = height;
    if (in.integral<int>(0, 3) != 0) {
        // Where a window of this size shows it, give or take.
        options.origin = {in.integral<std::int32_t>(-100, width + 100), in.integral<std::int32_t>(-100, height + 700)};
    } else {
        options.origin = {in.integral<std::int32_t>(-1'000'000, 1'000'000), in.integral<std::int32_t>(-1'000'000, 1'000'000)};
    }
    options.home = {width - 18, in.integral<std::int32_t>(60, 400)};
    options.sitePage = config.browserMode;
    return orchal::renderScreen(game, options);
}

void paintOver(FuzzInput& in, PixelBitmap& frame) {
    const int strokes = in.integral<int>(0, 48);
    for (int i = 0; i < strokes && !frame.empty(); ++i) {
        const Bgr paint = kPaints[in.integral<std::size_t>(0, std::size(kPaints) - 1)];
        const std::int32_t x = in.integral<std::int32_t>(0, frame.width() - 1);
        const std::int32_t y = in.integral<std::int32_t>(0, frame.height() - 1);
        const std::int32_t w = in.integral<std::int32_t>(1, 60);
        const std::int32_t h = in.integral<std::int32_t>(1, 40);
        for (std::int32_t yy = y; yy < y + h && yy < frame.height(); ++yy)
            for (std::int32_t xx = x; xx < x + w && xx < frame.width(); ++xx) frame.set(xx, yy, paint);
    }
}

void checkReading(const Board& board, const std::vector<Point>& hints, Point origin, const std::string& state) {
    constexpr std::int32_t kFarOut = BoardReader::kFarOut;
    if (origin.x < -kFarOut || origin.x > kFarOut || origin.y < -kFarOut || origin.y > kFarOut) {
        FUZZ_CHECK(board.empty() && hints.empty(), "nothing is read around an origin far outside");
        return;
    }
    const Region boardRegion = BoardReader::boardRegion(origin);
    const std::vector<Region> slots = BoardReader::holdingSlots(origin, state);
    int held = 0;
    for (const Tile& t : board) {
        // The reference point lies 5 rows below the edge row and 4 columns left of its end.
        bool inside = PointInRegion({boardRegion.left - 4, boardRegion.top + 5, boardRegion.right, boardRegion.bottom + 5},
                                    t.position());
        for (const Region& slot : slots)
            inside |= PointInRegion({slot.left - 4, slot.top + 5, slot.right, slot.bottom + 5}, t.position());
        FUZZ_CHECK(inside, "a tile read lies in the board region or a holding slot");
        held += t.held ? 1 : 0;
    }
    FUZZ_CHECK(held <= static_cast<int>(slots.size()), "no more held tiles than slots");
    for (const Point& p : hints) FUZZ_CHECK(PointInRegion(boardRegion, p), "a hint point lies in the board region");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const int kind = in.integral<int>(0, 2);  // noise, the stand-in, the stand-in painted over
    const std::int32_t width = in.integral<std::int32_t>(0, kMaxWidth);
    const std::int32_t height = in.integral<std::int32_t>(0, kMaxHeight);
    PixelBitmap frame = kind == 0 ? noise(in, width, height) : standIn(in, width, height);
    if (kind == 2) paintOver(in, frame);

    MemoryDesktop desktop;
    const std::int32_t left = in.integral<std::int32_t>(-1500, 1500);
    const std::int32_t top = in.integral<std::int32_t>(-1200, 1200);
    const WindowHandle window =
        desktop.createWindow("Chromium", "Mahjong Orchal - Chromium", {left, top, left + width, top + height});
    desktop.setContent(window, std::make_shared<FrameContent>(std::move(frame)));
    desktop.setFill(window, Bgr{});  // the frame covers the window; a black fill is the cheap one
    desktop.setForegroundDirect(window);

    NullEventPump pump;
    PseudoRandom random(1);
    Settings settings;
    settings.endOnSeason = in.integral<std::int32_t>(0, 5);
    Engine engine;
    GameScreen screen({desktop, desktop, desktop, pump, random}, engine, settings);

    // The anchor search runs on the fourth tick of the location, the tracking after it.
    for (int tick = 0; tick < 6; ++tick) {
        const std::string state = screen.scanScreen();
        FUZZ_CHECK(state.size() == 40, "a screen state has 40 characters");
        for (char c : state) FUZZ_CHECK(c == 'X' || c == '.', "a screen state holds 'X' and '.' only");
        if (screen.hasGameArea() && screen.gameAreaVariant() == 3)
            checkReading(engine.readBoard(), engine.hintPoints(), screen.gameAreaOrigin(), state);
    }

    // The board reading on the latest snapshot with an origin anywhere.
    Point origin;
    if (in.flag()) {
        origin = {in.integral<std::int32_t>(-800, kMaxWidth + 800), in.integral<std::int32_t>(-200, kMaxHeight + 800)};
    } else {
        origin = {in.integral(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
                  in.integral(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())};
    }
    std::string state(in.integral<std::size_t>(36, 40), '.');
    for (char& c : state) c = in.flag() ? 'X' : '.';
    screen.boardReader().readBoard(origin, state);
    checkReading(engine.readBoard(), engine.hintPoints(), origin, state);
    return 0;
}
