// The control cycle driven through its timers on a virtual clock, with scripted fakes of the
// game, the solver, the window and the desktop.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "tests/app/CycleFakes.h"

namespace {

// A full stop clears both play flags, disarms all five play timers and leaves false as the view's
// last recorded look.
void expectStopped(const CycleRig& r) {
    EXPECT_FALSE(r.cycle.autoPlayOn());
    EXPECT_FALSE(r.cycle.singleMove());
    for (int id : {kStepTimer, kPlayLimitTimer, kPlayClockTimer, kForegroundTimer, kMouseSampleTimer}) {
        EXPECT_FALSE(r.timers.armed(id)) << "timer " << id;
    }
    ASSERT_FALSE(r.view.looks.empty());
    EXPECT_FALSE(r.view.looks.back());
}

// Runs the clock to each event's time, then runs the event.
void runEvents(CycleRig& r, std::vector<std::pair<std::uint64_t, std::function<void()>>> events) {
    // Callers list the events in time order.
    for (auto& [at, action] : events) {
        r.timers.advanceTo(at);
        action();
    }
}

// --- Start-up and the main tick -------------------------------------------------------------

TEST(ControlCycleMainTick, StartUpShowsGamesAndTicksEvery500Ms) {
    // start() arms the 500 ms main tick and the 60 s play-clock enable timer, but does not scan
    // yet.
    CycleRig r;
    r.cycle.start();
    EXPECT_EQ(r.view.texts[kGamesSlot], "Games: 0");
    EXPECT_EQ(r.view.texts[kStatusSlot], "");
    EXPECT_EQ(r.timers.period(kMainTickTimer), 500u);
    EXPECT_EQ(r.timers.period(kPlayClockEnableTimer), 60000u);

    // At 499 ms no tick has run, so no scan has happened and the status is still empty.
    r.timers.advance(499);
    EXPECT_EQ(r.game.scans, 0);
    EXPECT_EQ(r.view.texts[kStatusSlot], "");

    r.timers.advance(1);
    EXPECT_EQ(r.game.scans, 1);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Monitoring game...");
    ASSERT_EQ(r.view.screenStates.size(), 1u);
    EXPECT_EQ(r.solver.decided.size(), 1u);  // alwaysHint is on by default
    EXPECT_EQ(r.view.shownActions.size(), 1u);

    // 4500 ms more adds the ticks at 1000 to 5000, nine more, for ten scans. Monitoring never
    // plays anything.
    r.timers.advance(4500);
    EXPECT_EQ(r.game.scans, 10);
    EXPECT_FALSE(r.cycle.autoPlayOn());
    EXPECT_TRUE(r.game.performed.empty());
}

TEST(ControlCycleMainTick, StatusFollowsWhatIsFound) {
    using O = AreaSearchObstacle;
    struct Case {
        const char* name;
        bool window, area, locatable;
        AreaSearchObstacle obstacle;
        std::uint64_t searchMs;  // a search started by the monitoring decision
        const char* status;
        int scans;
    };
    // A scan happens only when an area can be located. Otherwise the obstacle picks the status,
    // and a window without an obstacle reads "Searching for game area".
    const Case cases[] = {
        {"no game window", false, false, false, O::kNone, 0, "Game Not Found", 0},
        {"window without area", true, false, false, O::kNone, 0, "Searching for game area", 0},
        {"window minimised", true, false, false, O::kMinimised, 0, "Game window minimised", 0},
        {"window partly off screen", true, false, false, O::kPartlyOffScreen, 0, "Game partly off screen", 0},
        {"zoom reset waits for the front", true, false, false, O::kNotInFront, 0, "Game window not in front", 0},
        {"the page does not settle", true, false, false, O::kPageNotSettling, 0, "Page size not settling", 0},
        {"another tab shown", true, false, false, O::kTabHidden, 0, "Game's tab not shown", 0},
        {"the game drawn at 125 %", true, false, false, O::kDrawnAt125, 0, "Game at 125 %: set 100 %", 0},
        {"the game drawn at 150 %", true, false, false, O::kDrawnAt150, 0, "Game at 150 %: set 100 %", 0},
        {"the game drawn at 200 %", true, false, false, O::kDrawnAt200, 0, "Game at 200 %: set 100 %", 0},
        {"area known", true, true, true, O::kNone, 0, "Monitoring game...", 1},
        {"area found by the search", false, false, true, O::kNone, 0, "Monitoring game...", 1},
        {"solver searching", true, true, true, O::kNone, 10000, "Thinking...", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CycleRig r;
        r.game.window = c.window;
        r.game.area = c.area;
        r.game.locatable = c.locatable;
        r.game.obstacle = c.obstacle;
        // A pending search makes the monitoring decision start a search, which the status shows as
        // "Thinking...".
        if (c.searchMs) r.solver.searches.push_back({c.searchMs, {10, 10}});
        r.cycle.start();
        r.timers.advance(500);
        EXPECT_EQ(r.view.texts[kStatusSlot], c.status);
        EXPECT_EQ(r.game.scans, c.scans);
        EXPECT_EQ(r.timers.period(kMainTickTimer), 500u);
    }
}

TEST(ControlCycleMainTick, BugReportWindowPausesScanAndStatus) {
    CycleRig r;
    r.cycle.start();
    r.timers.advance(500);
    ASSERT_EQ(r.view.texts[kStatusSlot], "Monitoring game...");

    // While the report window is open the tick stays armed but does nothing: no scan, no locate
    // and no new status.
    r.desktop.bugReport = true;
    r.game.window = false;  // would read "Game Not Found" if the tick went on
    r.game.locatable = false;
    r.timers.advance(5000);
    EXPECT_EQ(r.game.scans, 1);
    EXPECT_EQ(r.game.locates, 0);
    EXPECT_EQ(r.view.statusHistory.size(), 1u);
    EXPECT_TRUE(r.timers.armed(kMainTickTimer));

    r.desktop.bugReport = false;
    r.timers.advance(500);
    // The first tick after the window closes goes on from the current game state.
    EXPECT_EQ(r.view.texts[kStatusSlot], "Game Not Found");
}

TEST(ControlCycleMainTick, MonitoringAsksSolverOnlyWhenSomethingIsShown) {
    struct Case {
        const char* name;
        bool alwaysHint, showMove, highlighted, allMatches;
        bool asks;
    };
    const Case cases[] = {
        {"nothing to show", false, false, false, false, false},
        {"always hint", true, false, false, false, true},
        {"show-move request", false, true, false, false, true},
        {"highlighted matches", false, false, true, false, true},
        {"all matches", false, false, false, true, true},
    };
    // Each tick shows the screen state. The solver is asked, and its action shown, only when at
    // least one hint option is on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CycleRig r;
        r.settings.hint = c.alwaysHint;
        r.solver.showMove = c.showMove;
        r.settings.highlightedMatches = c.highlighted;
        r.settings.allMatches = c.allMatches;
        r.solver.answer = {28};
        r.cycle.start();
        r.timers.advance(1000);
        EXPECT_EQ(r.view.screenStates.size(), 2u);  // the screen is shown either way
        EXPECT_EQ(r.solver.decided.size(), c.asks ? 2u : 0u);
        EXPECT_EQ(r.view.shownActions.size(), c.asks ? 2u : 0u);
    }
}

TEST(ControlCycleMainTick, ShortScreenStateIsAProgrammingError) {
    CycleRig r;
    // 22 characters are too few for the positions the cycle reads, so screenStateAt throws out of
    // the tick.
    r.game.screen = std::string(22, '.');
    r.cycle.start();
    EXPECT_THROW(r.timers.advance(500), std::invalid_argument);
}

// --- AutoPlay on and off --------------------------------------------------------------------

TEST(ControlCycleAutoPlay, StartArmsTimersLiftsCursorAndBringsGameToFront) {
    // Starting with the game in the background lifts the cursor to (400, 275), arms the four play
    // timers and brings the game forward. Play time 3 gives a limit of 28,800,000 ms, which is
    // eight hours.
    CycleRig r;
    r.game.foreground = false;
    r.settings.time = 3;
    r.settings.playAgain = false;
    r.cycle.toggleAutoPlay();

    EXPECT_TRUE(r.cycle.autoPlayOn());
    EXPECT_FALSE(r.cycle.singleMove());
    ASSERT_EQ(r.desktop.cursorMoves.size(), 1u);
    EXPECT_EQ(r.desktop.cursorMoves[0], (Point{400, 275}));
    EXPECT_EQ(r.timers.period(kStepTimer), 500u);
    EXPECT_EQ(r.timers.period(kPlayLimitTimer), 28800000u);
    EXPECT_EQ(r.timers.period(kPlayClockTimer), 1000u);
    EXPECT_EQ(r.timers.period(kForegroundTimer), 500u);
    EXPECT_EQ(r.game.broughtToFront, 1);
    EXPECT_TRUE(r.settings.playAgain);  // a limit is chosen
    EXPECT_EQ(r.view.looks, std::vector<bool>{true});
    EXPECT_EQ(r.cycle.statistics().autoPlayStart(), r.timers.localBase);

    r.timers.advance(2000);
    r.cycle.toggleAutoPlay();
    expectStopped(r);
    // Only a start lifts the cursor. After the stop, no further steps play.
    EXPECT_EQ(r.desktop.cursorMoves.size(), 1u);  // stopping does not move the cursor
    std::size_t played = r.game.performed.size();
    r.timers.advance(10000);
    EXPECT_EQ(r.game.performed.size(), played);
}

TEST(ControlCycleAutoPlay, CannotStartWithoutGameArea) {
    // Without a window, area or locatable game, the start tries one locate and then arms and shows
    // nothing.
    CycleRig r;
    r.game.window = r.game.area = r.game.locatable = false;
    r.cycle.toggleAutoPlay();
    EXPECT_FALSE(r.cycle.autoPlayOn());
    EXPECT_EQ(r.game.locates, 1);
    EXPECT_TRUE(r.desktop.cursorMoves.empty());
    EXPECT_TRUE(r.view.looks.empty());
    EXPECT_TRUE(r.timers.armings.empty());
}

TEST(ControlCycleAutoPlay, StepsFollowPlaySpeed) {
    // The step period is 301 ms times the speed. The first step runs at 500 ms, so 500 + 3 periods
    // gives four steps.
    for (auto [speed, period] : {std::pair{1, 301u}, {2, 602u}, {10, 3010u}}) {
        SCOPED_TRACE(speed);
        CycleRig r;
        r.settings.speed = speed;
        r.solver.answer = {28};
        r.cycle.toggleAutoPlay();
        r.timers.advance(500 + 3 * period);
        ASSERT_EQ(r.game.performedAt.size(), 4u);
        EXPECT_EQ(r.game.performedAt[0], 500u);
        for (std::size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(r.game.performedAt[i] - r.game.performedAt[i - 1], period);
        }
        EXPECT_EQ(r.game.performed[0], ActionList{28});
        // Without start() no main tick runs, so the status slot stays empty.
        EXPECT_EQ(r.view.texts[kStatusSlot], "");  // no main tick was started
    }
}

// A step whose reading still shows the game from before the last clicks took effect decides and
// clicks nothing and reads again 100 ms later; the first reading that shows the effect is played
// and the steps go on at the play speed.
TEST(ControlCycleAutoPlay, AReadingFromBeforeTheClicksTookEffectIsReadAgainNotPlayed) {
    // After the first play at 500, steps at 801, 901 and 1001 see no effect. They decide nothing
    // and re-arm at 100 ms. At 1101 the effect shows, so the move plays and the period returns to
    // 301.
    CycleRig r;
    r.settings.speed = 1;
    r.solver.answer = {28};
    r.cycle.toggleAutoPlay();
    r.timers.advance(500);
    ASSERT_EQ(r.game.performedAt.size(), 1u);
    r.game.effectShown = false;
    r.timers.advance(301 + 100 + 100);
    EXPECT_EQ(r.game.performedAt.size(), 1u);
    EXPECT_EQ(r.solver.decided.size(), 1u);
    EXPECT_EQ(r.game.effectChecks, 4);  // the first step, then at 801, 901 and 1001 ms
    EXPECT_EQ(r.timers.period(kStepTimer), 100u);
    r.game.effectShown = true;
    r.timers.advance(100);
    ASSERT_EQ(r.game.performedAt.size(), 2u);
    EXPECT_EQ(r.game.performedAt[1], 1101u);
    EXPECT_EQ(r.solver.decided.size(), 2u);
    EXPECT_EQ(r.timers.period(kStepTimer), 301u);
}

TEST(ControlCycleAutoPlay, PlayTimeChoosesTheLimit) {
    struct Case {
        std::int32_t playTime;
        std::optional<std::uint32_t> limit;
        bool playAgainAfterStart;  // alwaysPlayAgain was off before the start
    };
    // The limit doubles from one hour at play time 0 to 24 hours at 5. Times 6 and 7 set no limit
    // and leave playAgain off. -1 sets no limit but turns playAgain on.
    const Case cases[] = {
        {0, 3600000u, true},   {1, 7200000u, true},   {2, 14400000u, true},
        {3, 28800000u, true},  {4, 57600000u, true},  {5, 86400000u, true},
        {6, std::nullopt, false}, {7, std::nullopt, false}, {-1, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playTime);
        CycleRig r;
        r.settings.time = c.playTime;
        r.settings.playAgain = false;
        r.cycle.toggleAutoPlay();
        EXPECT_EQ(r.timers.period(kPlayLimitTimer), c.limit);
        EXPECT_EQ(r.settings.playAgain, c.playAgainAfterStart);
    }
}

TEST(ControlCycleAutoPlay, LimitLetsTheGameEndThenStops) {
    CycleRig r;
    // Play time 2 gives a four-hour limit. Speed 10 gives 3010 ms steps, so the game-end screen is
    // met within one step.
    r.settings.time = 2;  // 4 hours
    r.settings.speed = 10;
    r.settings.hint = false;  // monitoring after the stop asks no solver
    r.solver.answer = {28};
    r.cycle.start();
    r.cycle.toggleAutoPlay();

    r.timers.advance(4 * 3600000 - 1);
    EXPECT_TRUE(r.settings.playAgain);
    // At the limit, playAgain is cleared and the limit timer disarmed, but the running game goes
    // on.
    r.timers.advance(1);
    EXPECT_FALSE(r.settings.playAgain);
    EXPECT_FALSE(r.timers.armed(kPlayLimitTimer));
    EXPECT_TRUE(r.cycle.autoPlayOn());  // the current game goes on

    r.timers.advance(10000);
    EXPECT_TRUE(r.cycle.autoPlayOn());
    const std::size_t decisions = r.solver.decided.size();
    const std::size_t played = r.game.performed.size();
    // The game-end screen then stops AutoPlay at the next step, before the solver is asked.
    r.game.screen = stateWith({22});
    r.timers.advance(3010);
    expectStopped(r);
    EXPECT_EQ(r.solver.decided.size(), decisions);  // stopped before the solver was asked
    EXPECT_EQ(r.game.performed.size(), played);
    EXPECT_TRUE(r.settings.playAgain);  // a limit is chosen: stopping sets it again
}

TEST(ControlCycleAutoPlay, EndOfGameStopsWhenNotPlayingAgain) {
    // With playAgain off, the game-end screen stops play without asking the solver. With it on,
    // the answer is played. The game is counted either way.
    for (bool playAgain : {false, true}) {
        SCOPED_TRACE(playAgain);
        CycleRig r;
        r.settings.playAgain = playAgain;
        r.game.screen = stateWith({22});
        r.solver.answer = {22};
        r.cycle.toggleAutoPlay();
        r.timers.advance(500);
        EXPECT_EQ(r.cycle.autoPlayOn(), playAgain);
        EXPECT_EQ(r.solver.decided.size(), playAgain ? 1u : 0u);
        EXPECT_EQ(r.game.performed.size(), playAgain ? 1u : 0u);
        EXPECT_TRUE(r.cycle.readyForStep());
        EXPECT_EQ(r.view.texts[kGamesSlot], "Games: 1");  // counted either way
    }
}

TEST(ControlCycleAutoPlay, LostGameWindowStopsAtTheNextStep) {
    CycleRig r;
    r.cycle.start();
    r.cycle.toggleAutoPlay();
    r.timers.advance(1000);
    ASSERT_TRUE(r.cycle.autoPlayOn());
    // Losing the window at 1000 is noticed by the step at 1102, which stops play. The next main
    // tick reports it.
    r.game.window = r.game.area = r.game.locatable = false;
    r.timers.advance(602);
    expectStopped(r);
    r.timers.advance(500);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Game Not Found");
}

TEST(ControlCycleAutoPlay, MainTickShowsPlayingAndThinkingWithoutScanning) {
    CycleRig r;
    r.cycle.start();
    r.cycle.toggleAutoPlay();
    // The step at 500 scans and starts a 1000 ms search. The main tick at 1000 only shows
    // "Thinking...", and once the search ends it shows "Playing..." again, never scanning.
    r.solver.searches.push_back({1000, {30, 40}});
    r.timers.advance(500);  // main tick, then the step that starts the search
    EXPECT_EQ(r.game.scans, 1);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Playing...");
    r.timers.advance(500);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Thinking...");
    EXPECT_EQ(r.game.scans, 1);  // neither the tick nor the waiting step scanned
    r.timers.advance(1000);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Playing...");
}

TEST(ControlCycleAutoPlay, StepWaitsForTheSolverThenPlaysTheMove) {
    CycleRig r;
    // The step at 500 starts a 250 ms search and arms a 20 ms poll instead of clicking.
    r.solver.searches.push_back({250, {30, 40}});
    r.cycle.toggleAutoPlay();
    r.timers.advance(500);
    EXPECT_FALSE(r.cycle.readyForStep());
    EXPECT_EQ(r.timers.period(kStepPollTimer), 20u);
    EXPECT_TRUE(r.game.performed.empty());
    EXPECT_EQ(r.game.scans, 1);

    r.timers.advance(240);
    EXPECT_TRUE(r.game.performed.empty());
    EXPECT_TRUE(r.timers.armed(kStepPollTimer));
    // The search ends at 750 and the poll at 760 sees it. It scans once more, plays the published
    // move and returns to 602 ms steps.
    r.timers.advance(20);  // search over at 750, seen by the poll at 760
    ASSERT_EQ(r.game.performed.size(), 1u);
    EXPECT_EQ(r.game.performed[0], ActionList{28});
    EXPECT_EQ(r.game.performedAt[0], 760u);
    EXPECT_EQ(r.game.scans, 2);  // the poll scans once more
    EXPECT_TRUE(r.cycle.readyForStep());
    EXPECT_FALSE(r.timers.armed(kStepPollTimer));
    EXPECT_EQ(r.timers.period(kStepTimer), 602u);
    EXPECT_TRUE(r.cycle.autoPlayOn());
}

TEST(ControlCycleAutoPlay, BugReportWindowPausesPlayUntilItCloses) {
    // The first step plays at 500. The next step, at 1102, starts a 100 ms search.
    CycleRig r;
    r.solver.answer = {28};
    r.cycle.toggleAutoPlay();
    r.timers.advanceTo(500);
    ASSERT_EQ(r.game.performed.size(), 1u);

    // Opened while a step waits for the solver: neither the poll nor the steps click, and the
    // game is not brought over the report window, however long it stays open.
    r.solver.searches.push_back({100, {30, 40}});
    r.timers.advanceTo(1102);
    ASSERT_TRUE(r.timers.armed(kStepPollTimer));
    const int scans = r.game.scans;
    r.desktop.bugReport = true;
    r.game.foreground = false;
    // With the report open, the poll stays armed but neither scans nor clicks. The foreground
    // keeper does not raise the game over the report either.
    r.timers.advanceTo(20000);
    EXPECT_EQ(r.game.performed.size(), 1u);
    EXPECT_EQ(r.game.scans, scans);
    EXPECT_EQ(r.game.broughtToFront, 0);
    EXPECT_TRUE(r.cycle.autoPlayOn());
    EXPECT_TRUE(r.timers.armed(kStepPollTimer));

    // Closed: the waiting move is played at the next poll, and the steps go on.
    r.desktop.bugReport = false;
    // The first poll after closing plays the move the search found, and the 602 ms steps resume.
    r.timers.advance(20);
    ASSERT_EQ(r.game.performed.size(), 2u);
    EXPECT_EQ(r.game.performed[1], ActionList{28});
    r.timers.advance(602);
    EXPECT_EQ(r.game.performed.size(), 3u);
    // The game, left in the background, is brought back only after the 3 s grace.
    r.timers.advance(3500);  // one grace period, then the game is brought back
    EXPECT_EQ(r.game.broughtToFront, 1);
}

TEST(ControlCycleAutoPlay, GameNotFullyVisibleIsNeitherReadNorClickedUntilItIs) {
    const std::pair<GameVisibility, const char*> cases[] = {
        {GameVisibility::kPartlyOffScreen, "Game partly off screen"},
        {GameVisibility::kCovered, "Game covered by a window"},
    };
    // Both visibility problems are handled alike: the reason stays in the status and nothing is
    // read or clicked.
    for (const auto& [visibility, status] : cases) {
        SCOPED_TRACE(status);
        CycleRig r;
        r.solver.answer = {28};
        r.cycle.start();
        r.cycle.toggleAutoPlay();
        r.timers.advanceTo(500);
        ASSERT_EQ(r.game.performed.size(), 1u);

        // Hidden between steps: no scan, no click, and the main tick keeps the reason shown.
        r.game.visibility = visibility;
        const int scans = r.game.scans;
        r.timers.advanceTo(5000);
        EXPECT_EQ(r.game.performed.size(), 1u);
        EXPECT_EQ(r.game.scans, scans);
        EXPECT_EQ(r.view.texts[kStatusSlot], status);
        EXPECT_TRUE(r.cycle.autoPlayOn());

        // Hidden while the solver searches: the found move waits for the next visible step.
        r.game.visibility = GameVisibility::kVisible;
        r.solver.searches.push_back({100, {30, 40}});
        // Advances one millisecond at a time until a step has started the search and armed the
        // poll, within one step period.
        for (int ms = 0; ms < 602 && !r.timers.armed(kStepPollTimer); ++ms) r.timers.advance(1);
        ASSERT_TRUE(r.timers.armed(kStepPollTimer));
        // Hidden while the search runs, the found move is held and not clicked at the poll.
        r.game.visibility = visibility;
        r.timers.advance(200);
        EXPECT_EQ(r.game.performed.size(), 1u);
        EXPECT_EQ(r.view.texts[kStatusSlot], status);

        // Visible again: play resumes by itself at the next step, whose status says so at once.
        r.game.visibility = GameVisibility::kVisible;
        const std::size_t performed = r.game.performed.size();
        while (r.game.performed.size() == performed && r.timers.now < 20000) r.timers.advance(1);
        EXPECT_EQ(r.game.performed.size(), 2u);
        EXPECT_EQ(r.view.texts[kStatusSlot], "Playing...");
    }
}

TEST(ControlCycleAutoPlay, StoppedWhileWaitingForSolverPlaysNothing) {
    CycleRig r;
    r.solver.searches.push_back({250, {30, 40}});
    r.cycle.toggleAutoPlay();
    // Stopping at 600, while the step waits on a search that ends at 750, leaves the step
    // unfinished.
    r.timers.advance(600);
    r.cycle.toggleAutoPlay();
    EXPECT_FALSE(r.cycle.readyForStep());

    // Show Hint and Play Hint stay out while the step waits.
    const int scans = r.game.scans;
    // Both hint requests are refused while a step is unfinished: no scan and no start.
    r.cycle.showHint();
    r.cycle.playHint();
    EXPECT_EQ(r.game.scans, scans);
    EXPECT_FALSE(r.cycle.autoPlayOn());

    // When the search ends, the poll clears the step without clicking anything.
    r.timers.advance(400);
    EXPECT_TRUE(r.game.performed.empty());
    EXPECT_TRUE(r.cycle.readyForStep());
    EXPECT_FALSE(r.timers.armed(kStepPollTimer));
    expectStopped(r);
}

TEST(ControlCycleAutoPlay, StopDuringPlayEndsTheStepCleanly) {
    CycleRig r;
    r.solver.answer = {28};
    // Stopping from inside the click callback ends play after that one list, with the step closed
    // and every timer disarmed.
    r.game.onPerform = [&r](const ActionList&) { r.cycle.toggleAutoPlay(); };
    r.cycle.toggleAutoPlay();
    r.timers.advance(5000);
    EXPECT_EQ(r.game.performed.size(), 1u);
    EXPECT_TRUE(r.cycle.readyForStep());
    expectStopped(r);
}

TEST(ControlCycleAutoPlay, TimersRunDuringPlayButStepsNeverOverlap) {
    CycleRig r;
    r.solver.answer = {28};
    int depth = 0;
    int maxDepth = 0;
    // Each perform dispatches 1500 ms of timers, as the action player's waits would.
    r.game.onPerform = [&](const ActionList&) {
        maxDepth = std::max(maxDepth, ++depth);
        r.timers.advance(1500);  // the action player's waits dispatch timers
        --depth;
    };
    r.cycle.start();
    r.cycle.toggleAutoPlay();
    r.timers.advance(10000);
    // Steps never nest. Each step starts 602 ms after the previous perform returned, giving 2102
    // ms between plays.
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(r.game.performed.size(), 4u);
    for (std::size_t i = 1; i < r.game.performedAt.size(); ++i) {
        EXPECT_EQ(r.game.performedAt[i] - r.game.performedAt[i - 1], 1500u + 602u);
    }
    EXPECT_EQ(r.view.texts[kStatusSlot], "Playing...");
}

TEST(ControlCycleAutoPlay, TheUserTakingTheMousePausesPlayUntilThePointerRests) {
    CycleRig r;
    r.solver.answer = {28};
    r.cycle.start();
    r.cycle.toggleAutoPlay();
    // The cursor lift claims the pointer once. The step's outcome then reports that the user took
    // the mouse.
    EXPECT_EQ(r.game.pointerClaims, 1);  // after the lift
    // The user moves the pointer during the first step's clicks.
    r.game.outcome = ActionOutcome::kUserTookMouse;
    r.timers.advanceTo(500);
    ASSERT_EQ(r.game.performed.size(), 1u);
    EXPECT_TRUE(r.cycle.userHasMouse());
    EXPECT_EQ(r.view.texts[kStatusSlot], ControlCycle::kUserHasMouse);
    r.game.outcome = ActionOutcome::kDone;

    // Moving it about for 5 s: nothing is read or clicked, and the status stays.
    const int scans = r.game.scans;
    // Fifty 3-pixel moves, 100 ms apart, keep the pause. There is no scan, no click and no status
    // change.
    for (int i = 0; i < 50; ++i) {
        r.desktop.cursor.x += 3;
        r.timers.advance(100);
    }
    EXPECT_EQ(r.game.performed.size(), 1u);
    EXPECT_EQ(r.game.scans, scans);
    EXPECT_TRUE(r.cycle.autoPlayOn());
    EXPECT_EQ(r.view.texts[kStatusSlot], ControlCycle::kUserHasMouse);

    // The last move, at 5400, is seen at 5450; 3 s of rest give the mouse back.
    r.timers.advanceTo(8449);
    EXPECT_TRUE(r.cycle.userHasMouse());
    r.timers.advanceTo(8450);
    EXPECT_FALSE(r.cycle.userHasMouse());
    // Giving the mouse back claims the pointer again and shows "Playing..." at once. The next step
    // then plays within 1300 ms.
    EXPECT_EQ(r.game.pointerClaims, 2);
    EXPECT_EQ(r.view.texts[kStatusSlot], ControlCycle::kPlaying);
    r.timers.advance(1300);
    EXPECT_GE(r.game.performed.size(), 2u);
}

TEST(ControlCycleAutoPlay, StopPressedWhileTheUserHasTheMouseStops) {
    CycleRig r;
    r.solver.answer = {28};
    r.cycle.start();
    // The user moves onto Stop during the clicks and presses it before they end.
    r.game.outcome = ActionOutcome::kUserTookMouse;
    // Stop is pressed inside the clicks. It clears the user's claim on the mouse and returns the
    // status to monitoring.
    r.game.onPerform = [&r](const ActionList&) { r.cycle.toggleAutoPlay(); };
    r.cycle.toggleAutoPlay();
    r.timers.advance(1100);
    expectStopped(r);
    EXPECT_FALSE(r.cycle.userHasMouse());
    EXPECT_EQ(r.view.texts[kStatusSlot], ControlCycle::kMonitoring);
}

TEST(ControlCycleAutoPlay, AListEndedByTheGameHiddenOrRefusedInputSaysWhy) {
    CycleRig r;
    r.solver.answer = {28};
    r.cycle.start();
    r.cycle.toggleAutoPlay();
    // A window came over the game right before a press: the status says so at once.
    r.game.outcome = ActionOutcome::kGameHidden;
    r.game.onPerform = [&r](const ActionList&) { r.game.visibility = GameVisibility::kCovered; };
    r.timers.advanceTo(500);
    ASSERT_EQ(r.game.performed.size(), 1u);
    EXPECT_EQ(r.view.texts[kStatusSlot], ControlCycle::kGameCovered);
    r.game.onPerform = nullptr;
    r.game.visibility = GameVisibility::kVisible;
    // The window system refused a click's input: the status says so until a list plays through.
    r.game.outcome = ActionOutcome::kInputFailed;
    // A refused click shows its reason. The main tick at 1500 keeps it, and the step at 1704,
    // whose list plays through, replaces it.
    r.timers.advanceTo(1102);
    ASSERT_EQ(r.game.performed.size(), 2u);
    EXPECT_EQ(r.view.texts[kStatusSlot], ControlCycle::kMouseInputRefused);
    r.timers.advanceTo(1600);  // a main tick between the steps
    EXPECT_EQ(r.view.texts[kStatusSlot], ControlCycle::kMouseInputRefused);
    EXPECT_TRUE(r.cycle.autoPlayOn());
    r.game.outcome = ActionOutcome::kDone;
    r.timers.advanceTo(1704);
    ASSERT_EQ(r.game.performed.size(), 3u);
    EXPECT_EQ(r.view.texts[kStatusSlot], ControlCycle::kPlaying);
}

// --- Hold-to-stop watchdog ------------------------------------------------------------------

TEST(ControlCycleWatchdog, HoldingThePrimaryButtonStopsAutoPlay) {
    // AutoPlay starts at 0; the mouse is sampled every 50 ms from then on, and the cursor rests at
    // (400, 275) after the lift. The button goes down at 600, at a new place or where the cursor
    // is, and is first seen at 650: 3 s later AutoPlay stops, whatever the step period.
    struct Case {
        const char* name;
        std::uint32_t tickBase;
        Point holdAt;
        std::uint64_t moveAt;  // 0: no move while holding
        std::int32_t moveDx;
        std::uint64_t releaseAt, pressAgainAt;  // 0: held throughout
        std::uint64_t stopAt;                   // 0: never stops
    };
    // A hold is seen at the 50 ms sample after its event, and play stops 3 s later. Release at
    // 1800 and press at 2400 means the hold is seen again at 2450, so play stops at 5450. A
    // 20-pixel move at 2500 is seen at 2550 and restarts the hold, so play stops at 5550; a
    // 10-pixel move does not restart it. Holding on the AutoPlay button never stops play.
    const Case cases[] = {
        {"held 3 s", 0, {400, 275}, 0, 0, 0, 0, 3650},
        {"held 3 s at a new place", 0, {900, 700}, 0, 0, 0, 0, 3650},
        {"tick count wraps during the hold", 0xFFFFFFFFu - 2000, {400, 275}, 0, 0, 0, 0, 3650},
        {"small move keeps the hold", 0, {400, 275}, 2500, 10, 0, 0, 3650},
        {"large move restarts the 3 s", 0, {400, 275}, 2500, 20, 0, 0, 5550},
        {"a release restarts", 0, {400, 275}, 0, 0, 1800, 2400, 5450},
        {"held on the AutoPlay button", 0, {120, 610}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CycleRig r;
        // The tick count starts 2001 ms short of wrapping, so it wraps during the hold from 650 to
        // 3650.
        r.timers.tickBase = c.tickBase;
        r.cycle.toggleAutoPlay();
        std::vector<std::pair<std::uint64_t, std::function<void()>>> events;
        events.push_back({600, [&] {
                              r.desktop.cursor = c.holdAt;
                              r.desktop.buttonDown = true;
                          }});
        if (c.releaseAt) {
            events.push_back({c.releaseAt, [&] { r.desktop.buttonDown = false; }});
            events.push_back({c.pressAgainAt, [&] { r.desktop.buttonDown = true; }});
        }
        if (c.moveAt) events.push_back({c.moveAt, [&] { r.desktop.cursor.x += c.moveDx; }});
        runEvents(r, std::move(events));
        if (c.stopAt) {
            r.timers.advanceTo(c.stopAt - 1);
            EXPECT_TRUE(r.cycle.autoPlayOn());
            r.timers.advanceTo(c.stopAt);
            expectStopped(r);
        } else {
            r.timers.advanceTo(20000);
            EXPECT_TRUE(r.cycle.autoPlayOn());
        }
    }
}

// --- Foreground keeper ----------------------------------------------------------------------

TEST(ControlCycleForeground, OneGracePeriodThenTheGameIsBroughtBack) {
    // The check at 1500 sees the game in the background. It starts a 3000 ms grace, so the game is
    // brought back at 4500 and the checks return to 500 ms.
    CycleRig r;
    r.cycle.toggleAutoPlay();
    r.timers.advanceTo(1200);
    r.game.foreground = false;
    r.timers.advanceTo(1500);
    EXPECT_TRUE(r.cycle.foregroundGrace());
    EXPECT_EQ(r.timers.period(kForegroundTimer), 3000u);
    r.timers.advanceTo(4499);
    EXPECT_EQ(r.game.broughtToFront, 0);
    r.timers.advanceTo(4500);
    EXPECT_EQ(r.game.broughtToFront, 1);
    EXPECT_FALSE(r.cycle.foregroundGrace());
    EXPECT_EQ(r.timers.period(kForegroundTimer), 500u);
}

TEST(ControlCycleForeground, GameBackWithinGraceMeansNoSecondGrace) {
    CycleRig r;
    r.cycle.toggleAutoPlay();
    // The grace begins at the 1500 check and is not renewed when the user brings the game back.
    // When the game is lost again at 4600, the check at 5000 brings it back.
    runEvents(r, {{1200, [&] { r.game.foreground = false; }},
                  {2000, [&] { r.game.foreground = true; }},  // the user brings it back
                  {4600, [&] { r.game.foreground = false; }}});
    EXPECT_EQ(r.game.broughtToFront, 0);
    EXPECT_TRUE(r.cycle.foregroundGrace());
    r.timers.advanceTo(5000);
    EXPECT_EQ(r.game.broughtToFront, 1);
}

TEST(ControlCycleForeground, HeldButtonDefersTheKeeper) {
    CycleRig r;
    r.cycle.toggleAutoPlay();
    // While the button is held the keeper waits. The check at 2500, after the release, starts the
    // grace, so the game returns at 5500.
    runEvents(r, {{1200,
                   [&] {
                       r.game.foreground = false;
                       r.desktop.cursor = {120, 610};  // on the AutoPlay button: no watchdog stop
                       r.desktop.buttonDown = true;
                   }},
                  {2200, [&] { r.desktop.buttonDown = false; }}});
    EXPECT_FALSE(r.cycle.foregroundGrace());
    r.timers.advanceTo(2500);
    EXPECT_TRUE(r.cycle.foregroundGrace());
    r.timers.advanceTo(5499);
    EXPECT_EQ(r.game.broughtToFront, 0);
    r.timers.advanceTo(5500);
    EXPECT_EQ(r.game.broughtToFront, 1);
}

TEST(ControlCycleForeground, GraceIsNotResetByStoppingAndStarting) {
    CycleRig r;
    r.cycle.toggleAutoPlay();
    // The restart at 2100 brings the game forward itself. The grace from 1500 goes on, so a loss
    // at 2300 is met at the 2600 check without waiting.
    runEvents(r, {{1200, [&] { r.game.foreground = false; }},
                  {2000, [&] { r.cycle.toggleAutoPlay(); }},
                  {2100, [&] { r.cycle.toggleAutoPlay(); }}});
    EXPECT_EQ(r.game.broughtToFront, 1);  // the start brought it to the front
    EXPECT_TRUE(r.cycle.foregroundGrace());
    r.timers.advanceTo(2300);
    r.game.foreground = false;
    r.timers.advanceTo(2600);
    EXPECT_EQ(r.game.broughtToFront, 2);
}

// --- Play Hint ------------------------------------------------------------------------------

TEST(ControlCyclePlayHint, PlaysOneDecisionAndStops) {
    CycleRig r;
    // Play Hint plays one decision without the cursor lift and then stops as if toggled off.
    r.solver.answer = {12};
    r.cycle.playHint();
    EXPECT_TRUE(r.cycle.autoPlayOn());
    EXPECT_TRUE(r.cycle.singleMove());
    EXPECT_TRUE(r.desktop.cursorMoves.empty());  // no cursor lift for a single move
    r.timers.advance(5000);
    EXPECT_EQ(r.game.performed, std::vector<ActionList>{{12}});
    expectStopped(r);
}

TEST(ControlCyclePlayHint, MoveFromSearchIsPlayedByThePoll) {
    CycleRig r;
    // The step at 500 searches for 300 ms. The poll at 800 plays the published move and ends the
    // single move.
    r.solver.searches.push_back({300, {50, 60}});
    r.cycle.playHint();
    r.timers.advance(5000);
    EXPECT_EQ(r.game.performed, std::vector<ActionList>{{28}});
    EXPECT_EQ(r.game.performedAt[0], 800u);
    expectStopped(r);
}

TEST(ControlCyclePlayHint, WithoutMoveStaysOnUntilSomethingIsPlayed) {
    CycleRig r;
    // A search result of (-7, -7) means no move. The poll plays nothing and Play Hint stays on.
    r.solver.searches.push_back({300, {-7, -7}});
    r.cycle.playHint();
    r.timers.advance(1000);  // the poll finds no move
    EXPECT_TRUE(r.game.performed.empty());
    EXPECT_TRUE(r.cycle.autoPlayOn());
    EXPECT_TRUE(r.cycle.singleMove());
    EXPECT_TRUE(r.cycle.readyForStep());

    // The step at 1102 plays an empty list and stays on. The step at 1704 plays 23, which ends the
    // single move.
    r.timers.advance(602);  // next step: empty list, still on
    EXPECT_EQ(r.game.performed, std::vector<ActionList>{{}});
    EXPECT_TRUE(r.cycle.autoPlayOn());

    r.solver.answer = {23};
    r.timers.advance(602);
    EXPECT_EQ(r.game.performed.back(), ActionList{23});
    expectStopped(r);
}

TEST(ControlCyclePlayHint, FailedStartLeavesNoSingleMoveBehind) {
    CycleRig r;
    // The start fails to locate the area and clears the single-move flag. A later AutoPlay start
    // is therefore a normal one, with the lift.
    r.game.locateFails = true;  // the area is lost while AutoPlay tries to start
    r.cycle.playHint();
    EXPECT_FALSE(r.cycle.autoPlayOn());
    EXPECT_FALSE(r.cycle.singleMove());

    r.game.locateFails = false;
    r.cycle.toggleAutoPlay();
    EXPECT_TRUE(r.cycle.autoPlayOn());
    EXPECT_FALSE(r.cycle.singleMove());
    EXPECT_EQ(r.desktop.cursorMoves.size(), 1u);
}

TEST(ControlCyclePlayHint, SingleMoveWithLostWindowDoesNotRestart) {
    CycleRig r;
    r.solver.answer = {28};
    // The window vanishes during the click; a fresh search would find a new one.
    r.game.onPerform = [&r](const ActionList&) { r.game.window = false; };
    r.cycle.playHint();
    r.timers.advance(5000);
    EXPECT_EQ(r.game.performed.size(), 1u);
    expectStopped(r);
    EXPECT_EQ(r.game.locates, 1);  // only the start searched
}

// --- Show Hint ------------------------------------------------------------------------------

TEST(ControlCycleShowHint, ShowsTheDecisionAtOnce) {
    CycleRig r;
    // With a direct answer, Show Hint scans once, marks the move to be shown and shows the action
    // at once, without arming the hint poll.
    r.game.screen = stateWith({24});
    r.solver.answer = {24};
    r.cycle.showHint();
    EXPECT_EQ(r.game.scans, 1);
    EXPECT_EQ(r.view.screenStates, std::vector<std::string>{stateWith({24})});
    EXPECT_EQ(r.solver.decided.size(), 1u);
    EXPECT_TRUE(r.solver.showMove);
    EXPECT_EQ(r.view.shownActions, std::vector<ActionList>{{24}});
    EXPECT_FALSE(r.timers.armed(kHintPollTimer));
}

TEST(ControlCycleShowHint, WaitsForTheSearch) {
    for (Point result : {Point{50, 60}, Point{-7, -7}}) {
        SCOPED_TRACE(result.x);
        const bool found = result.x >= 0;
        CycleRig r;
        // The 100 ms search is met by the fifth 20 ms poll. That poll scans again and shows the
        // move only if one was found.
        r.solver.searches.push_back({100, result});
        r.cycle.showHint();
        EXPECT_EQ(r.timers.period(kHintPollTimer), 20u);
        EXPECT_TRUE(r.view.shownActions.empty());
        r.timers.advance(80);
        EXPECT_TRUE(r.view.shownActions.empty());
        EXPECT_TRUE(r.timers.armed(kHintPollTimer));
        r.timers.advance(20);
        EXPECT_FALSE(r.timers.armed(kHintPollTimer));
        EXPECT_EQ(r.game.scans, 2);
        EXPECT_EQ(r.solver.showMove, found);
        EXPECT_EQ(r.view.shownActions.size(), found ? 1u : 0u);
        if (found) {
            EXPECT_EQ(r.view.shownActions[0], ActionList{28});
        }
        EXPECT_EQ(r.view.screenStates.size(), found ? 2u : 1u);
        EXPECT_FALSE(r.cycle.autoPlayOn());
        EXPECT_TRUE(r.game.performed.empty());
    }
}

// Both hint requests need a located area and AutoPlay off. Otherwise they scan, show and start
// nothing.
TEST(ControlCycleShowHint, UserOperationsNeedAnIdleLocatedGame) {
    enum Setup { kNoArea, kAutoPlayRunning };
    for (Setup setup : {kNoArea, kAutoPlayRunning}) {
        for (int op = 0; op < 2; ++op) {
            SCOPED_TRACE(testing::Message() << "setup " << setup << " op " << op);
            CycleRig r;
            if (setup == kNoArea) {
                r.game.area = false;
            } else {
                r.cycle.toggleAutoPlay();
            }
            const int scans = r.game.scans;
            const bool wasOn = r.cycle.autoPlayOn();
            const std::size_t looks = r.view.looks.size();
            if (op == 0) r.cycle.showHint(); else r.cycle.playHint();
            EXPECT_EQ(r.game.scans, scans);
            EXPECT_EQ(r.cycle.autoPlayOn(), wasOn);
            EXPECT_FALSE(r.cycle.singleMove());
            EXPECT_EQ(r.view.looks.size(), looks);
            EXPECT_TRUE(r.solver.decided.empty());
        }
    }
}

// A press that cannot act says why in the status line, for three seconds, whatever the state's
// own text is meanwhile; a press that acts ends that at once.
TEST(ControlCycleRefusedPress, SaysWhyForThreeSeconds) {
    using O = AreaSearchObstacle;
    struct Case {
        const char* name;
        bool window;
        AreaSearchObstacle obstacle;
        const char* reason;
        const char* state;  // the status afterwards
    };
    const Case cases[] = {
        {"no game", false, O::kNone, "Can't play: no game", "Game Not Found"},
        {"no game area", true, O::kNone, "Can't play: no game area", "Searching for game area"},
        {"off screen", true, O::kPartlyOffScreen, "Can't play: off screen", "Game partly off screen"},
        {"minimised", true, O::kMinimised, "Can't play: minimised", "Game window minimised"},
        {"not in front", true, O::kNotInFront, "Can't play: not in front", "Game window not in front"},
        {"another tab shown", true, O::kTabHidden, "Can't play: tab hidden", "Game's tab not shown"},
        {"drawn at 125 %", true, O::kDrawnAt125, "Can't play: game at 125 %", "Game at 125 %: set 100 %"},
        {"drawn at 150 %", true, O::kDrawnAt150, "Can't play: game at 150 %", "Game at 150 %: set 100 %"},
        {"drawn at 200 %", true, O::kDrawnAt200, "Can't play: game at 200 %", "Game at 200 %: set 100 %"},
    };
    for (const Case& c : cases) {
        for (int op = 0; op < 3; ++op) {
            SCOPED_TRACE(testing::Message() << c.name << ", operation " << op);
            CycleRig r;
            r.game.window = c.window;
            // The tick at 500 shows the obstacle's status. Each press replaces it with the refusal
            // reason.
            r.game.area = r.game.locatable = false;
            r.game.obstacle = c.obstacle;
            r.cycle.start();
            r.timers.advance(500);
            EXPECT_EQ(r.view.texts[kStatusSlot], c.state);
            if (op == 0) r.cycle.toggleAutoPlay(); else if (op == 1) r.cycle.playHint(); else r.cycle.showHint();
            EXPECT_FALSE(r.cycle.autoPlayOn());
            EXPECT_EQ(r.view.texts[kStatusSlot], c.reason);
            // At 2900 ms the reason is still shown. By 3400 ms the main tick has put the state's
            // status back.
            r.timers.advance(2900);
            EXPECT_EQ(r.view.texts[kStatusSlot], c.reason);
            r.timers.advance(500);
            EXPECT_EQ(r.view.texts[kStatusSlot], c.state);
        }
    }
    // Refused, then the game is found and AutoPlay starts: the status says so at once.
    CycleRig r;
    r.game.area = r.game.locatable = false;
    r.cycle.start();
    r.cycle.toggleAutoPlay();
    EXPECT_EQ(r.view.texts[kStatusSlot], "Can't play: no game area");
    // After a refusal, a successful start replaces the reason with "Playing..." at the first step
    // instead of waiting out the 3 s.
    r.game.locatable = true;
    r.cycle.toggleAutoPlay();
    ASSERT_TRUE(r.cycle.autoPlayOn());
    r.timers.advance(500);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Playing...");
}

// The game area lost while AutoPlay runs (its window moved off the screen): from the first step
// the status names the reason, nothing is read or clicked, and the board picture stays.
TEST(ControlCycleAutoPlay, LostGameAreaIsNeitherReadNorClickedAndSaysWhy) {
    CycleRig r;
    r.solver.answer = {28};
    r.cycle.start();
    r.cycle.toggleAutoPlay();
    // The area is lost before the first step. From that step on, the status names the obstacle and
    // nothing is scanned, played or redrawn.
    r.game.area = r.game.locatable = false;
    r.game.obstacle = AreaSearchObstacle::kPartlyOffScreen;
    const int scans = r.game.scans;
    const std::size_t states = r.view.screenStates.size();
    r.timers.advanceTo(500);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Game partly off screen");
    r.timers.advanceTo(40000);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Game partly off screen");
    EXPECT_TRUE(r.game.performed.empty());
    EXPECT_EQ(r.game.scans, scans);
    EXPECT_EQ(r.view.screenStates.size(), states) << "the board picture was replaced";
    EXPECT_TRUE(r.cycle.autoPlayOn());

    // Once the area can be located again, the next step plays and the status returns to
    // "Playing...".
    r.game.locatable = true;
    r.game.obstacle = AreaSearchObstacle::kNone;
    r.timers.advance(700);
    EXPECT_EQ(r.game.performed.size(), 1u);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Playing...");
}

// --- Statistics in the cycle ----------------------------------------------------------------

TEST(ControlCycleStatistics, EveryScanningPathCountsOnce) {
    CycleRig r;
    r.settings.hint = false;
    // Five scans of the same game-end screen count one game. A blank screen between two such
    // screens lets the next one count. Monitoring, Show Hint and AutoPlay each count through their
    // own scans.
    r.game.screen = stateWith({22});
    r.cycle.start();
    r.timers.advance(2500);  // five monitoring scans of the same dialog
    EXPECT_EQ(r.view.texts[kGamesSlot], "Games: 1");

    r.game.screen = blankState();
    r.timers.advance(500);
    r.game.screen = stateWith({22});
    r.cycle.showHint();
    EXPECT_EQ(r.view.texts[kGamesSlot], "Games: 2");

    r.game.screen = blankState();
    r.timers.advance(500);
    r.game.screen = stateWith({22});
    r.solver.answer = {22};
    r.cycle.toggleAutoPlay();
    r.timers.advance(500);
    EXPECT_EQ(r.cycle.statistics().gamesPlayed(), 3);
    EXPECT_EQ(r.view.texts[kGamesSlot], "Games: 3");
}

TEST(ControlCycleStatistics, PlayClockShowsRunTimeAfterTheFirstMinute) {
    CycleRig r;
    r.cycle.start();
    // AutoPlay starts at 30000. The clock stays blank until the 60 s enable timer fires, then at
    // 61000 shows the 31 s played.
    r.timers.advanceTo(30000);
    r.cycle.toggleAutoPlay();
    r.timers.advanceTo(59999);
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "");
    r.timers.advanceTo(61000);
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:31");

    r.timers.advanceTo(65000);
    // Stopping at 65000 freezes the clock at 35 s. Restarting at 75000 counts afresh, so 76000
    // shows one second.
    r.cycle.toggleAutoPlay();
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:35");
    r.timers.advanceTo(75000);
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:35");  // keeps its last text

    r.cycle.toggleAutoPlay();
    r.timers.advanceTo(76000);
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:01");
}

// The user shows another tab during AutoPlay: from the first step that sees it the play clock
// stands at its time, and once the game's tab is back it counts on from there.
TEST(ControlCycleStatistics, PlayClockStandsWhileTheGamesTabIsHidden) {
    // Turns an "hh:mm:ss" clock text into seconds.
    const auto seconds = [](const std::string& clock) {
        return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 + std::stoi(clock.substr(6, 2));
    };
    CycleRig r;
    r.solver.answer = {28};
    r.cycle.start();
    r.timers.advanceTo(60000);
    r.cycle.toggleAutoPlay();
    r.timers.advanceTo(70000);
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:10");
    // The hold begins and ends at the first step that sees the tab hidden and shown.
    const int stepSeconds = static_cast<int>(r.cycle.stepPeriod() / 1000) + 1;

    r.game.area = r.game.locatable = false;
    r.game.obstacle = AreaSearchObstacle::kTabHidden;
    const std::size_t performed = r.game.performed.size();
    r.timers.advanceTo(75000);
    const std::string held = r.view.texts[kPlayClockSlot];
    EXPECT_GE(seconds(held), 10);
    EXPECT_LE(seconds(held), 10 + stepSeconds);
    r.timers.advanceTo(100000);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Game's tab not shown");
    EXPECT_EQ(r.view.texts[kPlayClockSlot], held);
    EXPECT_EQ(r.game.performed.size(), performed);

    r.game.locatable = true;
    r.game.obstacle = AreaSearchObstacle::kNone;
    // About 10 s counted before the tab was hidden plus 30 s after it returned at 100000 gives
    // about 40 s by 130000.
    r.timers.advanceTo(130000);
    EXPECT_EQ(r.view.texts[kStatusSlot], "Playing...");
    EXPECT_GE(seconds(r.view.texts[kPlayClockSlot]), 40 - stepSeconds);
    EXPECT_LE(seconds(r.view.texts[kPlayClockSlot]), 40 + stepSeconds);
    EXPECT_GT(r.game.performed.size(), performed);

    // Stopped while held, a new run counts afresh from its start.
    r.game.area = r.game.locatable = false;
    r.game.obstacle = AreaSearchObstacle::kTabHidden;
    // Stopping while the tab is hidden and starting again at 135000 restarts the count, so 140000
    // reads five seconds.
    r.timers.advanceTo(135000);
    r.cycle.toggleAutoPlay();
    r.game.area = r.game.locatable = true;
    r.game.obstacle = AreaSearchObstacle::kNone;
    r.cycle.toggleAutoPlay();
    r.timers.advanceTo(140000);
    EXPECT_EQ(r.view.texts[kPlayClockSlot], "00:00:05");
}

TEST(ControlCycleTimers, ForeignIdsAreNotHandled) {
    CycleRig r;
    // Ids the cycle does not own return false, arm nothing and change no status.
    EXPECT_FALSE(r.cycle.onTimer(kTrayHideTimer));
    EXPECT_FALSE(r.cycle.onTimer(111));
    EXPECT_TRUE(r.timers.armings.empty());
    EXPECT_TRUE(r.view.statusHistory.empty());
}

}  // namespace
