/*
 * Drives ActionPlayer::performActions through a fake context that records clicks against a virtual
 * millisecond clock instead of sending input. Action 28 clicks the two tiles of the context's
 * move, and actions 12 to 24 click hot spot regions. The tests check click rectangles, pauses
 * between clicks and after the yellow button, and the counters for repeated moves and hint
 * presses. They also check the conditions that refuse a list, and how a click that cannot be made
 * or a stop during a wait ends it. tileClickRect is tested on its own for the corner box and for
 * tiles drawn over the clicked one.
 */
#include "recognition/ActionPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// One made click: the rectangle, the pre-delay the player asked for, and the fake clock's time
// when it was made.
struct ClickRecord {
    Region rect;
    std::int32_t preDelay;
    std::uint32_t time;
};

// Each query returns a public field the test sets. waitPumping only advances now and runs
// duringWait, so a test can change the context in the middle of a list.
class FakeActionContext : public ActionContext {
public:
    bool hasGameArea() override { return gameArea; }
    bool isGameForeground() override { return foreground; }
    bool buttonHeld() override { return buttonDown; }
    bool autoPlayOn() override { return autoPlay; }
    bool singleMove() override { return single; }
    std::int32_t playSpeed() override { return speed; }
    bool alwaysPlayAgain() override { return playAgain; }
    PairClicks move() override { return {first, second}; }
    const Board& readBoard() override { return board; }
    void setRepeatedMove() override { ++repeatedMoveSets; }
    void setRepeatedNoMove() override { ++repeatedNoMoveSets; }
    ClickResult clickInRect(const Region& rect, std::int32_t preDelay) override {
        // The index counts refused attempts as well as made ones, so holdAtClick and takeAtClick
        // name an attempt. Once buttonDown is set it stays set, and later attempts are refused
        // too.
        const int index = static_cast<int>(clicks.size()) + refused;
        if (holdAtClick == index) buttonDown = true;
        if (buttonDown) {
            ++refused;
            return ClickResult::kRefused;
        }
        if (takeAtClick == index) {
            ++refused;
            return takeResult;
        }
        clicks.push_back({rect, preDelay, now});
        return ClickResult::kClicked;
    }
    void waitPumping(std::uint32_t ms) override {
        now += ms;
        if (duringWait) duringWait();
    }
    // The size is always 1000 by 800. With the first tile at (998, 150) its rectangle starts at x
    // 1001, past that width, which is how the "outside the window" case clicks nothing.
    bool gameWindowSize(std::int32_t& width, std::int32_t& height) override {
        width = 1000;
        height = 800;
        return windowExists;
    }

    bool gameArea = true, foreground = true, buttonDown = false, autoPlay = true, single = false;
    bool playAgain = true, windowExists = true;
    std::int32_t speed = 4;
    Point first{200, 150};
    Point second{240, 150};
    Board board;
    int repeatedMoveSets = 0;
    int repeatedNoMoveSets = 0;
    std::uint32_t now = 0;
    std::vector<ClickRecord> clicks;
    std::function<void()> duringWait;
    int holdAtClick = -1;  // the user takes hold of the mouse before this click (0 = the first)
    int takeAtClick = -1;  // this click ends with takeResult
    ClickResult takeResult = ClickResult::kUserTookMouse;
    int refused = 0;
};

constexpr Point kOrigin{20, 700};

Tile makeHeld(Tile t) {
    t.held = true;
    return t;
}

class ActionPlayerTest : public ::testing::Test {
protected:
    // Every hot spot gets the same fill region. Entries 12 to 24 are then given their own, so 14
    // is (140, 20, 170, 40); 25 keeps the fill.
    ActionPlayerTest() {
        hotSpots.fill(Region{0, 10, 0, 10});
        for (int i = 12; i <= 24; ++i) hotSpots[i] = {10 * i, 20, 10 * i + 30, 40};
    }
    ActionOutcome play(std::vector<std::int32_t> actions) { return player.performActions(actions, hotSpots, kOrigin, ctx); }

    ActionPlayer player;
    FakeActionContext ctx;
    HotSpotTable hotSpots;
};

// The tile at (200, 150) is clicked in (203, 153, 206, 156), 3 to 6 past its point. Only the first
// tile gets the 50 ms pre-delay, and the clicks are 100 ms apart.
TEST_F(ActionPlayerTest, MoveClicksBothTilesHundredMillisecondsApart) {
    play({28});
    ASSERT_EQ(ctx.clicks.size(), 2u);
    EXPECT_EQ(ctx.clicks[0].rect, (Region{203, 153, 206, 156}));
    EXPECT_EQ(ctx.clicks[0].preDelay, 50);
    EXPECT_EQ(ctx.clicks[1].rect, (Region{243, 153, 246, 156}));
    EXPECT_EQ(ctx.clicks[1].preDelay, 0);
    EXPECT_EQ(ctx.clicks[1].time - ctx.clicks[0].time, 100u);
}

// The hint press and then a one-tile 28 make two clicks and keep the hint count at 1; a two-tile
// move resets it to 0.
TEST_F(ActionPlayerTest, SingleClickMoveLeavesTheHintCountAlone) {
    ctx.second = {-1, -1};
    play({23});
    play({28});
    EXPECT_EQ(ctx.clicks.size(), 2u);
    EXPECT_EQ(player.hintPressCount(), 1);
    ctx.second = {240, 150};
    play({28});
    EXPECT_EQ(player.hintPressCount(), 0);
}

// Normally the rectangle runs 3 to 6 past the tile's point. When the point plus 5 falls in the
// box, it runs 1 before to 2 past across and 16 to 19 down, so (680, 180) gives (679, 196, 682,
// 199).
TEST_F(ActionPlayerTest, CornerBoxShiftsTheClick) {
    // Corner box of origin (20, 700): (681, 173, 729, 234).
    struct Case {
        Point tile;
        Region expected;
    };
    const Case cases[] = {
        {{680, 180}, {679, 196, 682, 199}},  // centre (685, 185) inside
        {{720, 225}, {719, 241, 722, 244}},  // centre (725, 230) inside
        {{674, 180}, {677, 183, 680, 186}},  // centre (679, 185) left of the box
        {{680, 230}, {683, 233, 686, 236}},  // centre (685, 235) below the box
    };
    for (const Case& c : cases) EXPECT_EQ(ActionPlayer::tileClickRect(c.tile, kOrigin, {}), c.expected);
}

Tile boardTile(std::int32_t x, std::int32_t y, std::int32_t layer) {
    Tile t;
    t.x = x;
    t.y = y;
    t.layer = layer;
    return t;
}

// The clicked tile lies at (300, 200) on layer 1: the Part's rectangle is (303, 203, 306, 206),
// its click points x 303 to 305, y 203 to 205. A tile as drawn spans 28 left to 11 right of its
// point and 7 above to 25 below; its top edge is the row 5 above, from 28 left to 4 right.
TEST_F(ActionPlayerTest, ClickMovesOffWhatIsDrawnOverTheTile) {
    // Each case is run with the board in both orders, so the result cannot depend on where the
    // covering tile appears in the list.
    const Tile own = boardTile(300, 200, 1);
    struct Case {
        const char* name;
        Tile other;
        Region expected;
    };
    const Case cases[] = {
        // Two layers up in the row behind, its outline down to y 205 and from x 296: the nearest
        // free rectangle lies just below it.
        {"higher tile over the click", boardTile(324, 180, 3), {303, 206, 306, 209}},
        // Its bottom row y 202 ends just above the click points.
        {"higher tile just above", boardTile(324, 177, 3), {303, 203, 306, 206}},
        // Its outline starts at x 306, right of the click points.
        {"higher tile just right", boardTile(334, 190, 2), {303, 203, 306, 206}},
        {"lower tile under the click", boardTile(310, 190, 0), {303, 203, 306, 206}},
        {"same layer over the click", boardTile(324, 180, 1), {303, 203, 306, 206}},
        // A lower tile's top edge (row 204, x 282 to 314) runs through the click points: the
        // nearest rows above it.
        {"top edge through the click", boardTile(310, 209, 0), {303, 201, 306, 204}},
        {"held tile", makeHeld(boardTile(324, 180, 3)), {303, 203, 306, 206}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActionPlayer::tileClickRect({300, 200}, kOrigin, {own, c.other}), c.expected) << c.name;
        EXPECT_EQ(ActionPlayer::tileClickRect({300, 200}, kOrigin, {c.other, own}), c.expected) << c.name;
    }
    // A tile not on the read board (a hint point) keeps the Part's rectangle.
    EXPECT_EQ(ActionPlayer::tileClickRect({301, 200}, kOrigin, {own, boardTile(324, 180, 3)}),
              (Region{304, 203, 307, 206}));
    // A face covered all over keeps it too: there is nowhere better.
    EXPECT_EQ(ActionPlayer::tileClickRect({300, 200}, kOrigin, {own, boardTile(300, 205, 2)}),
              (Region{303, 203, 306, 206}));
}

// The higher tile over the first tile moves its click below it, to (303, 206, 306, 209), as in the
// tile-over case. The second tile has nothing over it and keeps (343, 203, 346, 206).
TEST_F(ActionPlayerTest, MoveClicksUseTheReadBoard) {
    ctx.first = {300, 200};
    ctx.second = {340, 200};
    ctx.board = {boardTile(300, 200, 1), boardTile(340, 200, 1), boardTile(324, 180, 3)};
    play({28});
    ASSERT_EQ(ctx.clicks.size(), 2u);
    EXPECT_EQ(ctx.clicks[0].rect, (Region{303, 206, 306, 209}));
    EXPECT_EQ(ctx.clicks[1].rect, (Region{343, 203, 346, 206}));
}

// Nine plays use the same first tile. The flag is set from the third play on, and the ninth adds a
// third click on hot spot 24. A new first tile resets the repeat count and is remembered.
TEST_F(ActionPlayerTest, RepeatedFirstClickSetsTheFlagAndLaterPressesNewGame) {
    std::vector<int> flagsAfter;
    std::vector<std::size_t> clicksPerPlay;
    for (int i = 1; i <= 9; ++i) {
        const std::size_t before = ctx.clicks.size();
        play({28});
        flagsAfter.push_back(ctx.repeatedMoveSets);
        clicksPerPlay.push_back(ctx.clicks.size() - before);
    }
    EXPECT_EQ(flagsAfter, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(clicksPerPlay, (std::vector<std::size_t>{2, 2, 2, 2, 2, 2, 2, 2, 3}));
    EXPECT_EQ(ctx.clicks.back().rect, hotSpots[24]);
    EXPECT_EQ(player.moveRepeatCount(), 8);
    ctx.first = {300, 150};
    play({28});
    EXPECT_EQ(player.moveRepeatCount(), 0);
    EXPECT_EQ(player.lastFirstClick(), (Point{300, 150}));
}

// Only the fifth hint press in a row sets the no-move flag. Pressing 14 resets the count, so four
// more hint presses do not set it again. No button click gets a pre-delay.
TEST_F(ActionPlayerTest, FifthHintPressSetsTheNoMoveFlagAndOtherButtonsRestartTheCount) {
    for (int i = 0; i < 4; ++i) play({23});
    EXPECT_EQ(ctx.repeatedNoMoveSets, 0);
    play({23});
    EXPECT_EQ(ctx.repeatedNoMoveSets, 1);
    play({14});
    EXPECT_EQ(player.hintPressCount(), 0);
    for (int i = 0; i < 4; ++i) play({23});
    EXPECT_EQ(ctx.repeatedNoMoveSets, 1);
    for (const ClickRecord& c : ctx.clicks) EXPECT_EQ(c.preDelay, 0);
}

// At speed 4, 1204 ms pass between two actions and nothing after the last. After the yellow button
// 20 a further 2000 ms follow, giving 3204 between actions, and the 2000 ms come even when 20 is
// alone.
TEST_F(ActionPlayerTest, PausesBetweenActionsByPlaySpeedAndAfterTheYellowButton) {
    play({14, 15});
    ASSERT_EQ(ctx.clicks.size(), 2u);
    EXPECT_EQ(ctx.clicks[1].time - ctx.clicks[0].time, 1204u);
    EXPECT_EQ(ctx.now, 1204u);
    ctx.clicks.clear();
    play({20, 15});
    EXPECT_EQ(ctx.clicks[1].time - ctx.clicks[0].time, 3204u);
    ctx.now = 0;
    play({20});
    EXPECT_EQ(ctx.now, 2000u);
}

TEST_F(ActionPlayerTest, ClicksTheHotSpotRegion) {
    play({21});
    ASSERT_EQ(ctx.clicks.size(), 1u);
    EXPECT_EQ(ctx.clicks[0].rect, hotSpots[21]);
}

// Each case gets a fresh player and context and is expected to return kDone. Single-move mode
// still plays when the game is not in front, and it plays 22 with play-again off; without
// single-move, 22 needs play-again on.
TEST_F(ActionPlayerTest, NothingIsClickedWhenRefused) {
    struct Case {
        const char* name;
        std::function<void(FakeActionContext&)> setup;
        std::vector<std::int32_t> actions;
        std::size_t clicks;
    };
    const Case cases[] = {
        {"no game area", [](FakeActionContext& c) { c.gameArea = false; }, {28}, 0},
        {"button held", [](FakeActionContext& c) { c.buttonDown = true; }, {14}, 0},
        {"autoplay off", [](FakeActionContext& c) { c.autoPlay = false; }, {14}, 0},
        {"not in front", [](FakeActionContext& c) { c.foreground = false; }, {28}, 0},
        {"not in front, single move", [](FakeActionContext& c) { c.foreground = false; c.single = true; }, {28}, 2},
        {"play again off", [](FakeActionContext& c) { c.playAgain = false; }, {22}, 0},
        {"play again off, single move",
         [](FakeActionContext& c) { c.playAgain = false; c.single = true; c.foreground = false; }, {22}, 1},
        {"play again on", [](FakeActionContext&) {}, {22}, 1},
        {"unused hot spot", [](FakeActionContext&) {}, {25}, 0},
        {"window gone", [](FakeActionContext& c) { c.windowExists = false; }, {14}, 0},
        {"outside the window", [](FakeActionContext& c) { c.first = {998, 150}; c.second = {-1, -1}; }, {28}, 0},
    };
    for (const Case& c : cases) {
        ActionPlayer player;
        FakeActionContext context;
        c.setup(context);
        EXPECT_EQ(player.performActions(c.actions, hotSpots, kOrigin, context), ActionOutcome::kDone) << c.name;
        EXPECT_EQ(context.clicks.size(), c.clicks) << c.name;
    }
}

// The user takes hold of the mouse or moves the pointer while a list plays, the game is found
// hidden right before a press, or the window system refuses the input: that click ends the list,
// is not counted as played, and the outcome says why.
TEST_F(ActionPlayerTest, AClickThatCannotBeMadeEndsTheListUncounted) {
    // holdAtClick is the attempt where the ending happens (-1 for none). lastFirstClick stays (-1,
    // -1) unless a whole move was played, so clicking only the first tile does not record it.
    // hintPresses is 0 in every row: the lists end before any press is counted, or a later
    // two-tile move resets the count.
    struct Case {
        const char* name;
        std::vector<std::int32_t> actions;
        int holdAtClick;
        std::size_t clicks;
        Point lastFirstClick;
        std::int32_t hintPresses;
    };
    const Case cases[] = {
        {"first tile of a move", {28}, 0, 0, {-1, -1}, 0},
        {"second tile of a move", {28}, 1, 1, {-1, -1}, 0},
        {"hint button, then a move", {23, 28}, 0, 0, {-1, -1}, 0},
        {"move, then hint button", {28, 23}, 2, 2, {200, 150}, 0},
        {"no hold", {23, 28}, -1, 3, {200, 150}, 0},
    };
    struct Ending {
        const char* name;
        // Without a result, the ending is the user holding a button, which ends the list as kDone.
        std::optional<ClickResult> result;  // none: the user holds a button
        ActionOutcome outcome;
    };
    const Ending endings[] = {
        {"held", std::nullopt, ActionOutcome::kDone},
        {"moved", ClickResult::kUserTookMouse, ActionOutcome::kUserTookMouse},
        {"game hidden at the press", ClickResult::kTargetHidden, ActionOutcome::kGameHidden},
        {"input refused", ClickResult::kInputFailed, ActionOutcome::kInputFailed},
    };
    for (const Ending& ending : endings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(ending.name);
            ActionPlayer player;
            FakeActionContext context;
            if (ending.result) {
                context.takeAtClick = c.holdAtClick;
                context.takeResult = *ending.result;
            } else {
                context.holdAtClick = c.holdAtClick;
            }
            // A row with no ending plays through and expects kDone for every ending.
            const ActionOutcome expected = c.holdAtClick >= 0 ? ending.outcome : ActionOutcome::kDone;
            EXPECT_EQ(player.performActions(c.actions, hotSpots, kOrigin, context), expected) << c.name;
            EXPECT_EQ(context.clicks.size(), c.clicks) << c.name;
            // Exactly one attempt is refused, because the list ends at the first click that cannot
            // be made.
            EXPECT_EQ(context.refused, c.holdAtClick < 0 ? 0 : 1) << c.name;
            EXPECT_EQ(player.lastFirstClick(), c.lastFirstClick) << c.name;
            EXPECT_EQ(player.hintPressCount(), c.hintPresses) << c.name;
        }
    }
}

// Turning autoplay off, or losing the foreground, during the wait after the first click stops the
// rest of the list, including the second tile of a move.
TEST_F(ActionPlayerTest, StoppingDuringAWaitDropsTheRest) {
    ctx.duringWait = [this] { ctx.autoPlay = false; };
    play({14, 15, 16});
    EXPECT_EQ(ctx.clicks.size(), 1u);
    ctx.autoPlay = true;
    ctx.duringWait = [this] { ctx.foreground = false; };
    ctx.clicks.clear();
    play({14, 15});
    EXPECT_EQ(ctx.clicks.size(), 1u);
    // Stopped between the two tiles of a move: the second is not clicked.
    ctx.foreground = true;
    ctx.duringWait = [this] { ctx.autoPlay = false; };
    ctx.clicks.clear();
    play({28});
    EXPECT_EQ(ctx.clicks.size(), 1u);
}

}  // namespace
