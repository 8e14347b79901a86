/*
 * Checks what WendrelDisplay paints onto a 212 by 177 canvas: the skin, the captured board
 * squeezed into a box of at most 210 by 160 at (1, 1), the button pictures with a pointer, red or
 * blue frames around the move and the matching tiles, the blinking hint, and the redraw decisions
 * of DisplayFrames. FakeSources stands in for DisplaySources with plain fields that each test sets
 * before calling setScreenState, setActions and paint. The results are read from single canvas
 * pixels, or with shows, which compares the non-white pixels of an embedded picture placed at a
 * point.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "imaging/BitmapOps.h"
#include "solver/Engine.h"
#include "ui/DisplayFrames.h"
#include "ui/WendrelDisplay.h"

namespace {

constexpr Bgr kSkinColour{0x30, 0x50, 0x70};
constexpr Bgr kBoardColour{0x10, 0x90, 0x10};
constexpr std::int32_t kWidth = 212;
constexpr std::int32_t kHeight = 177;

// Each override returns its field as it stands; setShowMoveRequested writes showMove back, so a
// test can see the display use up a show-move request.
struct FakeSources final : DisplaySources {
    Region region{100, 200, 100 + 776 - 1, 200 + 473 - 1};
    PixelBitmap capture{776, 473, kBoardColour};
    std::uint64_t captureSerial = 0;  // moved on with every new capture
    // One hot-spot picture per screen-state position; at() throws for a position outside 0 to 39.
    std::array<PixelBitmap, 40> pictures{};
    Board board;
    Point first{-1, -1};
    Point second{-1, -1};
    bool hint = false;
    bool allMatches = false;
    bool highlightedMatches = false;
    bool showMove = false;

    Region boardRegion() const override { return region; }
    const PixelBitmap& boardCapture() const override { return capture; }
    std::uint64_t boardCaptureSerial() const override { return captureSerial; }
    const PixelBitmap& hotSpotPicture(int position) const override { return pictures.at(position); }
    const Board& searchBoard() const override { return board; }
    PairClicks move() const override { return {first, second}; }
    bool alwaysHint() const override { return hint; }
    bool showAllMatches() const override { return allMatches; }
    bool showHighlightedMatches() const override { return highlightedMatches; }
    bool showMoveRequested() const override { return showMove; }
    void setShowMoveRequested(bool value) override { showMove = value; }
};

// A missing picture records a test failure and returns a 1 by 1 bitmap so that the remaining
// checks can still run.
PixelBitmap picture(int id) {
    auto picture = LoadResourceBitmap(id);
    EXPECT_TRUE(picture.has_value()) << "picture " << id << " is not embedded";
    return picture.value_or(PixelBitmap(1, 1));
}

// True when every non-white pixel of the picture appears at (x, y) of the canvas.
bool shows(const PixelBitmap& canvas, const PixelBitmap& picture, std::int32_t x, std::int32_t y) {
    // Pixels that fall off the canvas are skipped, and at least one pixel must be compared, so a
    // picture that lies fully outside the canvas, or is all white, never counts as shown.
    std::int32_t opaque = 0;
    for (std::int32_t py = 0; py < picture.height(); ++py)
        for (std::int32_t px = 0; px < picture.width(); ++px) {
            const Bgr p = picture.at(px, py);
            if (p == Bgr{0xFF, 0xFF, 0xFF} || !canvas.contains(x + px, y + py)) continue;
            if (canvas.at(x + px, y + py) != p) return false;
            ++opaque;
        }
    return opaque > 0;
}

// Builds a 40-character screen state of '.' with 'X' at each flagged position; a position outside
// 0 to 39 is not checked.
std::string state(std::initializer_list<int> flagged) {
    std::string state(40, '.');
    for (int p : flagged) state[static_cast<std::size_t>(p)] = 'X';
    return state;
}

// Only the position, matchable and held are set; every other field keeps the Tile default.
Tile at(std::int32_t x, std::int32_t y, bool matchable, bool held = false) {
    Tile t;
    t.x = x;
    t.y = y;
    t.matchable = matchable;
    t.held = held;
    return t;
}

class DisplayTest : public ::testing::Test {
protected:
    FakeSources sources;
    // The skin: one colour, with the display's part starting at (8, 11).
    WendrelDisplay display{sources, PixelBitmap(227, 328, kSkinColour), {8, 11}};
    PixelBitmap canvas{kWidth, kHeight};
    // These are the embedded pictures that the tests look for on the canvas: the pointer over a
    // button, and the red and blue tile frames.
    PixelBitmap pointer = picture(158);
    PixelBitmap redFrame = picture(165);
    PixelBitmap blueFrame = picture(183);
};

// mapToDisplay maps a captured point into the display box starting at (1, 1). A region's corners
// go to (1, 1) and to at most (210, 160), and a small region is not enlarged: the 150 by 100
// region ends at (150, 100). For the 420 by 320 region, the offset (100, 50) is halved and shifted
// by one, giving (51, 26).
TEST(DisplayMapping, ScalesTheBoardRegionIntoAtMost210By160) {
    struct Case {
        Region region;
        Point capture;
        Point expected;
    };
    const Region big{50, 60, 50 + 776 - 1, 60 + 473 - 1};
    const Region medium{10, 20, 10 + 420 - 1, 20 + 320 - 1};
    const Region small{5, 7, 5 + 150 - 1, 7 + 100 - 1};
    const std::vector<Case> cases = {
        {big, {50 + 388, 60 + 236}, {106, 80}},
        {big, {big.right, big.bottom}, {210, 160}},
        {big, {big.left, big.top}, {1, 1}},
        {medium, {10 + 100, 20 + 50}, {51, 26}},
        {small, {5, 7}, {1, 1}},
        {small, {5 + 149, 7 + 99}, {150, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapToDisplay(c.region, c.capture), c.expected)
            << c.capture.x << "," << c.capture.y << " in " << c.region.width() << "x" << c.region.height();
    }
}

TEST_F(DisplayTest, WithoutScreenStateShowsTheSkinOnly) {
    display.paint(canvas);
    EXPECT_EQ(canvas, PixelBitmap(kWidth, kHeight, kSkinColour));
    // Painting without a screen state leaves the canvas as the skin and does not count as a paint.
    EXPECT_EQ(display.paintCounter(), 0);
}

TEST_F(DisplayTest, BoardPictureIsStretchedTo210By160AtOneOne) {
    display.setScreenState(state({}));
    display.paint(canvas);
    // The board fills (1, 1) through (210, 160); the row and column just outside it, and (0, 0),
    // keep the skin colour.
    EXPECT_EQ(canvas.at(0, 0), kSkinColour);
    EXPECT_EQ(canvas.at(1, 1), kBoardColour);
    EXPECT_EQ(canvas.at(210, 160), kBoardColour);
    EXPECT_EQ(canvas.at(211, 160), kSkinColour);
    EXPECT_EQ(canvas.at(210, 161), kSkinColour);
}

// When the action is a position flagged in the screen state, the display enters button marker
// mode. It draws that position's hot-spot picture at a fixed place, for example (60, 80) for
// position 15, hangs the pointer 12 rows above it, and leaves out the board.
TEST_F(DisplayTest, ButtonMarkerShowsTheButtonPictureAndThePointer) {
    struct Case {
        int action;
        std::string state;
        Point picture;
    };
    const std::vector<Case> cases = {
        {15, state({15}), {60, 80}},
        {24, state({24}), {60, 63}},
        {23, state({23}), {60, 62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        constexpr Bgr kButtonColour{0x00, 0xA0, 0xF0};
        sources.pictures.at(c.action) = PixelBitmap(70, 12, kButtonColour);
        display.setScreenState(c.state);
        display.setActions({c.action});
        EXPECT_EQ(display.markerMode(), WendrelDisplay::kButtonMarkerMode);
        display.paint(canvas);
        // The picture's corners; the pointer hangs over its left part.
        EXPECT_EQ(canvas.at(c.picture.x + 69, c.picture.y), kButtonColour);
        EXPECT_EQ(canvas.at(c.picture.x + 69, c.picture.y + 11), kButtonColour);
        EXPECT_EQ(canvas.at(c.picture.x - 1, c.picture.y + 11), kSkinColour);
        EXPECT_EQ(canvas.at(c.picture.x + 70, c.picture.y + 11), kSkinColour);
        EXPECT_TRUE(shows(canvas, pointer, c.picture.x, c.picture.y - 12));
        // The board picture is not drawn under a button.
        EXPECT_EQ(canvas.at(2, 2), kSkinColour);
    }
}

TEST_F(DisplayTest, HintButtonPictureNeedsItsMarker) {
    // Position 23 is shown, but the action is the move: the board is drawn instead.
    sources.pictures.at(23) = PixelBitmap(20, 10, {0x00, 0xA0, 0xF0});
    display.setScreenState(state({23}));
    display.setActions({kActionPlayMove});
    display.paint(canvas);
    EXPECT_EQ(canvas.at(2, 2), kBoardColour);
}

// A frame is drawn with its top-left corner 10 left of and 3 above the mapped tile point. A second
// click of (-1, -1) draws one frame, and the highlighted-matches setting switches the move frames
// from red to blue.
TEST_F(DisplayTest, MoveFramesFollowTheHintRules) {
    const Point a{sources.region.left + 388, sources.region.top + 236};  // maps to (106, 80)
    const Point b{sources.region.left + 100, sources.region.top + 50};
    const Point bOnDisplay = mapToDisplay(sources.region, b);
    struct Case {
        const char* name;
        bool alwaysHint;
        bool showMove;
        Point second;
        bool matches;
        int framesExpected;
    };
    const std::vector<Case> cases = {
        {"no hint asked: no markers", false, false, b, false, 0},
        {"show-move request: two red frames", false, true, b, false, 2},
        {"always hint: two frames", true, false, b, false, 2},
        {"single-click move: one frame", false, true, {-1, -1}, false, 1},
        {"match display turns the move frames blue", false, true, b, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sources.hint = c.alwaysHint;
        sources.showMove = c.showMove;
        sources.first = a;
        sources.second = c.second;
        sources.highlightedMatches = c.matches;
        display.setScreenState(state({}));
        display.setActions({kActionPlayMove});
        display.paint(canvas);
        const PixelBitmap& frame = c.matches ? blueFrame : redFrame;
        EXPECT_EQ(shows(canvas, frame, 106 - 10, 80 - 3), c.framesExpected >= 1);
        EXPECT_EQ(shows(canvas, frame, bOnDisplay.x - 10, bOnDisplay.y - 3), c.framesExpected >= 2);
        // Without "always hint" the move is shown once, and the request is used up.
        if (!c.alwaysHint) {
            EXPECT_FALSE(sources.showMove);
            display.paint(canvas);
            EXPECT_FALSE(shows(canvas, frame, 106 - 10, 80 - 3));
        }
    }
}

// With allMatches set, every matchable tile that is not held gets a red frame, so only tiles 1 and
// 3 are framed.
TEST_F(DisplayTest, AllMatchesFramesEveryMatchableTileThatIsNotHeld) {
    sources.allMatches = true;
    const Point r = {sources.region.left, sources.region.top};
    sources.board = {at(r.x + 5, r.y + 5, true, true),  // held: never framed
                     at(r.x + 200, r.y + 100, true), at(r.x + 400, r.y + 100, false), at(r.x + 600, r.y + 300, true)};
    display.setScreenState(state({}));
    display.setActions({});
    display.paint(canvas);
    const auto framed = [&](const Tile& t) {
        const Point p = mapToDisplay(sources.region, t.position());
        return shows(canvas, redFrame, p.x - 10, p.y - 3);
    };
    EXPECT_FALSE(framed(sources.board[0]));
    EXPECT_TRUE(framed(sources.board[1]));
    EXPECT_FALSE(framed(sources.board[2]));
    EXPECT_TRUE(framed(sources.board[3]));

    // "Highlighted matches" alone frames no tile.
    sources.allMatches = false;
    sources.highlightedMatches = true;
    display.paint(canvas);
    EXPECT_FALSE(framed(sources.board[1]));
    EXPECT_FALSE(framed(sources.board[3]));
}

// With alwaysHint set, paints 1, 3, 5 and 7 draw the frame and the paints after them do not, so
// nine paints give the pattern below.
TEST_F(DisplayTest, AlwaysHintBlinksTheMoveUntilTheSeventhPaint) {
    sources.hint = true;
    sources.first = {sources.region.left + 388, sources.region.top + 236};
    display.setScreenState(state({}));
    display.setActions({kActionPlayMove});
    std::vector<bool> shown;
    for (int paint = 0; paint < 9; ++paint) {
        display.paint(canvas);
        shown.push_back(shows(canvas, redFrame, 106 - 10, 80 - 3));
    }
    // Drawn on every second paint from the first; gone after the seventh.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true, false, true, false, false}));

    // The same move handed over again keeps the blink phase; a new move restarts it.
    display.setActions({kActionPlayMove});
    // Handing over the same move again keeps the phase, which is still true after nine paints; a
    // move to a different point resets it to false.
    EXPECT_TRUE(display.blinkPhase());
    sources.first = {sources.region.left + 10, sources.region.top + 10};
    display.setActions({kActionPlayMove});
    EXPECT_FALSE(display.blinkPhase());
}

// Only frames that differ from the one on the control ask for a redraw; every render is a paint.
TEST_F(DisplayTest, FramesRedrawOnlyWhatChanged) {
    // render paints the display into a frame of the given size and returns true only when that
    // frame differs from the one last shown. Each step makes one change and then checks the result
    // of render, the paint counter, and the skin pixel at (0, 0).
    DisplayFrames frames(display);
    sources.first = {sources.region.left + 388, sources.region.top + 236};
    struct Step {
        const char* name;
        std::function<void()> change;
        bool redraw;
    };
    const std::vector<Step> steps = {
        {"the first frame", [&] { display.setScreenState(state({})); }, true},
        {"the same screen state again", [&] { display.setScreenState(state({})); }, false},
        {"a new board picture",
         [&] {
             // A changed pixel is paired with a new capture serial, because the serial is how the
             // display is told that the board picture is new.
             sources.capture.set(400, 300, {1, 2, 3});
             ++sources.captureSerial;
         },
         true},
        {"a dialog's button shown", [&] { display.setScreenState(state({15})); }, true},
        {"the board again", [&] { display.setScreenState(state({})); }, true},
        {"the move asked for", [&] { sources.showMove = true; display.setActions({kActionPlayMove}); }, true},
        {"the move shown once is gone", [] {}, true},
        {"nothing new", [] {}, false},
        {"always hint, another move: it blinks",
         [&] {
             sources.hint = true;
             sources.first = {sources.region.left + 10, sources.region.top + 10};
             display.setActions({kActionPlayMove});
         },
         true},
        {"blink off", [] {}, true},
        {"blink on", [] {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const std::int32_t before = display.paintCounter();
        EXPECT_EQ(frames.render(kWidth, kHeight), step.redraw);
        EXPECT_EQ(display.paintCounter(), before + 1);
        EXPECT_EQ(frames.shown().at(0, 0), kSkinColour);
    }
    // A frame of another size is always drawn.
    EXPECT_TRUE(frames.render(kWidth - 10, kHeight));
}

TEST_F(DisplayTest, ShortScreenStateIsAProgrammingError) {
    // setScreenState accepts the 20-character state; the invalid_argument is only thrown when
    // paint reads the state.
    display.setScreenState(std::string(20, '.'));
    EXPECT_THROW(display.paint(canvas), std::invalid_argument);
}

}  // namespace
