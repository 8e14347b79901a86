// The action player clicking the stand-in game in a window of the in-memory desktop: buttons
// and moves reach the game at the places the recognition found, paced on the virtual clock.

#include <gtest/gtest.h>

#include <memory>

#include "demo/OrchalWindowContent.h"
#include "platform/EventPump.h"
#include "platform/memory/MemoryDesktop.h"
#include "recognition/GameScreen.h"
#include "settings/Settings.h"
#include "sim/OrchalRender.h"
#include "solver/Engine.h"
#include "util/Random.h"

namespace {

// Reports autoplay on and single-move off, so GameScreen plays whole action lists.
class On final : public AutoPlayState {
public:
    bool autoPlayOn() const override { return true; }
    bool singleMove() const override { return false; }
};

class ActionPlayerStandIn : public ::testing::Test {
protected:
    // screen_ takes the desktop three times, together with the pump, the random source, the engine
    // and the settings. Members are built in declaration order, and each of these is declared
    // before screen_, so all exist when it takes them.
    ActionPlayerStandIn() : game_(config()), screen_({desktop_, desktop_, desktop_, pump_, random_}, engine_, settings_) {
        // Tile points are relative to this window's outer corner (30, 50), which is why the
        // covering window below adds 30 and 50.
        window_ = desktop_.createWindow("Chromium", "Mahjong Orchal - Chromium", {30, 50, 890, 750});
        orchal::RenderOptions options;
        options.width = 860;
        options.height = 700;
        content_ = std::make_shared<OrchalWindowContent>(game_, options);
        desktop_.setContent(window_, content_);
        desktop_.setForegroundDirect(window_);
        desktop_.setCursorDirect({40, 740});
        screen_.setAutoPlayState(&on_);
        settings_.playSpeed = 3;
    }
    static orchal::GameConfig config() {
        orchal::GameConfig c;
        c.seed = 4;
        c.slots = 2;
        return c;
    }
    // Recognition may take several scans to find the game area. This tries up to 8 and returns the
    // last state even if none found it, so callers assert hasGameArea.
    std::string scan() {
        std::string state;
        for (int i = 0; i < 8; ++i) {
            state = screen_.scanScreen();
            if (screen_.hasGameArea()) break;
        }
        return state;
    }
    std::vector<orchal::Event::Kind> eventKinds() const {
        std::vector<orchal::Event::Kind> kinds;
        for (const auto& e : content_->events()) kinds.push_back(e.kind);
        return kinds;
    }

    MemoryDesktop desktop_;
    NullEventPump pump_;
    PseudoRandom random_{3};
    Settings settings_;
    Engine engine_;
    orchal::Game game_;
    GameScreen screen_;
    On on_;
    std::shared_ptr<OrchalWindowContent> content_;
    WindowHandle window_ = kNoWindow;
};

// The first decide is followed by waitForSearch, and the second decide on the same state is
// expected to give the single two-tile action 28.
TEST_F(ActionPlayerStandIn, PlayedMoveTakesAPairOrHoldsItsFirstTile) {
    std::string state = scan();
    ASSERT_TRUE(screen_.hasGameArea());
    std::vector<std::int32_t> actions = engine_.decide(state);
    engine_.waitForSearch();
    actions = engine_.decide(state);
    ASSERT_EQ(actions, std::vector<std::int32_t>{28});
    const std::uint32_t before = desktop_.tickCount();
    screen_.performActions(actions);
    // Two tiles clicked 100 ms apart (plus the clicks' own pauses): a pair goes, via a slot.
    const auto clicks = desktop_.clicks();
    ASSERT_EQ(clicks.size(), 2u);
    // The second click comes at least 100 ms after the first and within 300 ms of the start, on
    // the virtual clock.
    EXPECT_GE(clicks[1].tick - clicks[0].tick, 100u);
    EXPECT_LT(clicks[1].tick - before, 300u);
    for (const auto& c : clicks) EXPECT_EQ(c.topLevel, window_);
    EXPECT_EQ(game_.pairsRemoved(), 1);
    // Both clicks landed on something in the game and had an effect there.
    EXPECT_EQ(content_->tally().onNothing, 0);
    EXPECT_EQ(content_->tally().noEffect, 0);
}

// Action 23 presses the hint button; invalidate makes the next scan see the hint marks, which the
// engine reads as two points before choosing 28.
TEST_F(ActionPlayerStandIn, HintButtonThenItsMarksArePlayed) {
    scan();
    screen_.performActions({23});
    ASSERT_FALSE(game_.hintTiles().empty());
    content_->invalidate();
    const std::string state = screen_.scanScreen();
    ASSERT_EQ(engine_.hintPoints().size(), 2u);
    EXPECT_EQ(engine_.decide(state), std::vector<std::int32_t>{28});
    screen_.performActions({28});
    EXPECT_EQ(game_.pairsRemoved(), 1);
    EXPECT_EQ(content_->tally().onNothing, 0);
}

// Action 24 opens the ConfirmNewGame dialog. The scans then recognise it as game-area variant 1,
// and its one decided action leads to GameOver, after which the decided actions start game 2.
TEST_F(ActionPlayerStandIn, NewGameConfirmedThroughTheDialog) {
    scan();
    screen_.performActions({24});
    EXPECT_EQ(game_.dialog(), orchal::Dialog::ConfirmNewGame);
    std::string state = screen_.scanScreen();
    state = screen_.scanScreen();
    EXPECT_EQ(screen_.gameAreaVariant(), 1);
    const std::vector<std::int32_t> actions = engine_.decide(state);
    ASSERT_EQ(actions.size(), 1u);
    const std::uint32_t before = desktop_.tickCount();
    screen_.performActions(actions);
    EXPECT_EQ(game_.dialog(), orchal::Dialog::GameOver);
    // The yellow dialog button is followed by a 2000 ms wait.
    EXPECT_GE(desktop_.tickCount() - before, 2000u);
    state = screen_.scanScreen();
    EXPECT_EQ(state[22], 'X');
    screen_.performActions(engine_.decide(state));
    EXPECT_EQ(game_.gameNumber(), 2);
    EXPECT_EQ(content_->tally().onNothing, 0);
}

// A window raised over the next tile during the pause before its press (after the pointer moved
// to the first tile, or between the two tiles): no press reaches that window, and the list ends
// with the game hidden.
TEST_F(ActionPlayerStandIn, AWindowRaisedOverTheNextTileBeforeItsPressGetsNoPress) {
    // releasesBefore picks when the listener raises the cover. At 0 it comes once the pointer has
    // moved, over the first tile; at 1 it comes after the first tile's release, over the second.
    // clicks is how many presses still reach the game.
    struct Case {
        const char* name;
        std::size_t releasesBefore;  // the window comes after this many releases of the program
        std::size_t clicks;
    };
    const Case cases[] = {{"before the first tile's press", 0, 0}, {"between the two tiles", 1, 1}};
    std::string state = scan();
    ASSERT_TRUE(screen_.hasGameArea());
    engine_.decide(state);
    engine_.waitForSearch();
    ASSERT_EQ(engine_.decide(state), std::vector<std::int32_t>{28});
    // A second point other than (-1, -1) marks a two-tile move.
    const PairClicks move = engine_.move();
    ASSERT_NE(move.second, (Point{-1, -1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log makes the listener count, and clicks() report, only this case's input.
        desktop_.clearInputLog();
        const Point tile = c.releasesBefore == 0 ? move.first : move.second;
        WindowHandle cover = kNoWindow;
        // Runs on each tick of the clock while performActions waits, recounting moves and releases
        // from the whole log each time.
        desktop_.setTickListener([&](std::uint32_t) {
            std::size_t moves = 0;
            std::size_t releases = 0;
            for (const InputRecord& r : desktop_.inputLog()) {
                moves += r.kind == InputRecord::Kind::Move ? 1 : 0;
                releases += r.kind == InputRecord::Kind::ButtonUp ? 1 : 0;
            }
            // The kNoWindow check raises the cover only once per case.
            if (cover == kNoWindow && moves > 0 && releases == c.releasesBefore) {
                // The rectangle spans 40 left to 40 right and 30 above to 40 below the tile,
                // shifted by the window's corner, so it covers the tile's click points.
                cover = desktop_.createWindow("Other", "raised over the tile",
                                              {30 + tile.x - 40, 50 + tile.y - 30, 30 + tile.x + 40, 50 + tile.y + 40});
            }
        });
        // The press onto the covered tile is not made, and the list ends reporting the game
        // hidden.
        EXPECT_EQ(screen_.performActions({28}), ActionOutcome::kGameHidden);
        // The listener is removed before the checks, so later ticks raise no more windows.
        desktop_.setTickListener(nullptr);
        ASSERT_NE(cover, kNoWindow);
        const auto clicks = desktop_.clicks();
        EXPECT_EQ(clicks.size(), c.clicks);
        for (const auto& click : clicks) EXPECT_EQ(click.topLevel, window_);
        // Removing the cover and restoring the game window to the foreground lets the second case
        // start as the first did.
        desktop_.destroyWindow(cover);
        desktop_.setForegroundDirect(window_);
    }
}

}  // namespace
