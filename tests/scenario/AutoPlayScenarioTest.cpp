// Whole games on the in-memory desktop: the stand-in game in a browser window among other
// windows, played by the recognition, the engine, the action player and the control cycle on
// the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ControlCycle.h"
#include "input/MouseInput.h"
#include "demo/AutoPlayRig.h"
#include "recognition/GameScreen.h"
#include "sim/OrchalGame.h"

namespace {

// A deal that the one-ply solver clears with one, two or three slots (seeds 1000 to 1009 clear
// only this one); most deals end in the escalation to a new game.
constexpr std::uint32_t kClearableSeed = 1004;

void expectCleanRun(const RigResult& r, const char* what) {
    EXPECT_FALSE(r.stuck) << what;
    EXPECT_EQ(r.clicksOutsideGame, 0) << what;
    EXPECT_GT(r.clicks, 0) << what;
}

TEST(AutoPlayScenario, IntroDialogThenAWholeGameCleared) {
    RigOptions options;
    options.seed = kClearableSeed;
    options.showIntro = true;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    expectCleanRun(r, "intro");
    ASSERT_EQ(r.deals.size(), 1u);
    EXPECT_TRUE(r.deals[0].cleared);
    EXPECT_EQ(r.deals[0].pairsRemoved, 72);
    EXPECT_EQ(r.gamesCounted, 1);
    EXPECT_TRUE(rig.cycle().autoPlayOn());
}

TEST(AutoPlayScenario, EndOfGameDialogStopsAutoPlayWithoutPlayAgain) {
    RigOptions options;
    options.seed = kClearableSeed;
    options.slots = 3;
    options.settings.alwaysPlayAgain = false;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    expectCleanRun(r, "no play again");
    EXPECT_TRUE(r.autoPlayStopped);
    ASSERT_EQ(r.deals.size(), 1u);
    EXPECT_TRUE(r.deals[0].cleared);
    EXPECT_EQ(rig.game().dialog(), orchal::Dialog::GameOver);
    EXPECT_EQ(rig.game().gameNumber(), 1);
}

TEST(AutoPlayScenario, PlaysAgainAcrossDealsInBothDialogLayouts) {
    RigOptions options;
    options.seed = kClearableSeed;
    options.slots = 1;
    options.deals = 3;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    expectCleanRun(r, "three deals");
    ASSERT_EQ(r.deals.size(), 3u);
    EXPECT_TRUE(r.deals[0].cleared);
    // The end-of-game dialog alternates its layout from deal to deal; each one was pressed.
    EXPECT_EQ(r.gamesCounted, 3);
    EXPECT_EQ(rig.game().gameNumber(), 4);
}

TEST(AutoPlayScenario, StuckBoardEscalatesFromHintToNewGame) {
    RigOptions options;
    options.seed = 1000;  // the solver finds no pair after 41 pairs
    options.slots = 2;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    expectCleanRun(r, "stuck");
    ASSERT_EQ(r.deals.size(), 1u);
    EXPECT_FALSE(r.deals[0].cleared);
    // Five presses of the hint button in vain, then new game, confirmed, then play again.
    const std::vector<std::string> tail(r.buttons.end() - 8, r.buttons.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"hint", "hint", "hint", "hint", "hint", "new_game", "yes", "play_again"}));
    EXPECT_EQ(r.gamesCounted, 1);
}

TEST(AutoPlayScenario, PlanAheadClearsTheDealTheHighestPairGivesUp) {
    RigOptions options;
    options.seed = 1000;  // the highest-pair search finds no pair after 41 pairs (above)
    options.slots = 2;
    options.settings.planAhead = true;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    expectCleanRun(r, "plan ahead");
    ASSERT_EQ(r.deals.size(), 1u);
    EXPECT_TRUE(r.deals[0].cleared);
    EXPECT_EQ(r.deals[0].pairsRemoved, 72);
    EXPECT_EQ(r.clicksOnNothing, 0);
    EXPECT_EQ(r.clicksNoEffect, 0);
}

TEST(AutoPlayScenario, SeasonOptionEndsTheGameInWinter) {
    RigOptions options;
    options.seed = 5;
    options.settings.endOnSeason = 2;  // winter
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    expectCleanRun(r, "season");
    ASSERT_EQ(r.deals.size(), 1u);
    EXPECT_FALSE(r.deals[0].cleared);
    // Winter is the fourth season: at least three quarters of the pairs were taken.
    EXPECT_GE(r.deals[0].pairsRemoved, 54);
    EXPECT_LT(r.deals[0].pairsRemoved, 72);
    EXPECT_EQ(rig.game().gameNumber(), 2);
}

TEST(AutoPlayScenario, SitePagesBetweenGamesInTheBrowser) {
    RigOptions options;
    options.seed = kClearableSeed;
    options.browserMode = true;
    options.origin = {30, 572};
    options.deals = 2;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    expectCleanRun(r, "browser");
    ASSERT_EQ(r.deals.size(), 2u);
    EXPECT_TRUE(r.deals[0].cleared);
    EXPECT_EQ(rig.gameScreen().windowFinder().fittedBrowserWindow(), rig.gameWindow());
}

// The game's pictures reach the screen late, as in a slow browser, more than two steps late:
// every click waits for the picture that shows the previous click's effect, so none lands on
// nothing or changes nothing, through the dialogs and the site's pages.
TEST(AutoPlayScenario, LatePicturesGetNoClickMeantForTheOldOne) {
    RigOptions options;
    options.seed = kClearableSeed;
    options.layout = orchal::LayoutKind::Small;
    options.browserMode = true;
    options.origin = {30, 572};
    options.deals = 2;
    options.frameDelayMs = 700;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    expectCleanRun(r, "late pictures");
    ASSERT_EQ(r.deals.size(), 2u);
    EXPECT_GT(r.deals[0].pairsRemoved, 0);
    EXPECT_EQ(r.clicksOnNothing, 0);
    EXPECT_EQ(r.clicksNoEffect, 0);
    for (const std::string& detail : r.noEffectDetails) ADD_FAILURE() << detail;
}

// The user presses and holds the left button during the pause between the cursor's move onto a
// tile and the press: the click is not made, the hold stands, and the hold-to-stop watchdog ends
// AutoPlay without another click.
TEST(AutoPlayScenario, AHoldStartingBeforeAClickStopsAutoPlayWithoutAnotherClick) {
    RigOptions options;
    options.seed = kClearableSeed;
    AutoPlayRig rig(options);
    MemoryDesktop& desk = rig.desktop();
    const Point rest = desk.cursorPosition();
    bool holding = false;
    std::size_t eventsAtHold = 0;
    std::int32_t pairsAtHold = 0;
    desk.setTickListener([&](std::uint32_t tick) {
        if (holding || rig.game().pairsRemoved() < 10) return;
        const std::vector<InputRecord>& log = desk.inputLog();
        if (log.empty()) return;
        const InputRecord& last = log.back();
        // The cursor has just been moved onto a tile and the first click's pause has passed.
        if (last.kind != InputRecord::Kind::Move || last.screen == rest || last.topLevel != rig.gameWindow() ||
            tick - last.tick != MouseInput::kFirstClickPreDelay)
            return;
        desk.setUserButton(MouseButton::Left, true);
        holding = true;
        eventsAtHold = log.size();
        pairsAtHold = rig.game().pairsRemoved();
    });
    const RigResult r = rig.run();
    ASSERT_TRUE(holding);
    EXPECT_TRUE(r.autoPlayStopped);
    EXPECT_FALSE(rig.cycle().autoPlayOn());
    EXPECT_EQ(desk.inputLog().size(), eventsAtHold) << "events injected during the user's hold";
    EXPECT_TRUE(desk.isPhysicalButtonDown(MouseButton::Left));
    EXPECT_EQ(rig.game().pairsRemoved(), pairsAtHold);
    EXPECT_FALSE(r.stuck);
}

// Seeded deals with each slot count; the figures are printed for the record. Fifty per slot
// count in optimised builds; sanitizer builds run eight unless WENDREL_SCENARIO_DEALS says.
int dealsPerSlotCount() {
    if (const char* text = std::getenv("WENDREL_SCENARIO_DEALS")) {
        const int n = std::atoi(text);
        if (n > 0) return n;
    }
#ifdef NDEBUG
    return 50;
#else
    return 8;
#endif
}

// The plan-ahead mode's deals: fifty per slot count in optimised builds, one in sanitizer builds
// unless WENDREL_PLAN_AHEAD_DEALS says.
int planAheadDealsPerSlotCount() {
    if (const char* text = std::getenv("WENDREL_PLAN_AHEAD_DEALS")) {
        const int n = std::atoi(text);
        if (n > 0) return n;
    }
#ifdef NDEBUG
    return 50;
#else
    return 1;
#endif
}

// Seeded deals with each slot count in either decision mode; the figures are printed for the
// record (the plan-ahead ones compare with tools/evaluate_play's on the same seeds).
void playSeededDeals(int deals, bool planAhead) {
    for (int slots = 1; slots <= 3; ++slots) {
        int cleared = 0;
        int stuck = 0;
        long moves = 0;
        long clicks = 0;
        long nothing = 0;
        long noEffect = 0;
        long outside = 0;
        long tilesLeft = 0;
        long shuffles = 0;
        for (int i = 0; i < deals; ++i) {
            RigOptions options;
            options.seed = 1000 + static_cast<std::uint32_t>(i);
            options.slots = slots;
            options.settings.planAhead = planAhead;
            options.origin = {25 + (i * 7) % 40, 605 + (i * 11) % 50};
            AutoPlayRig rig(options);
            const RigResult r = rig.run();
            if (r.stuck) ++stuck;
            if (!r.deals.empty() && r.deals[0].cleared) ++cleared;
            if (!r.deals.empty()) moves += r.deals[0].pairsRemoved;
            if (!r.deals.empty()) tilesLeft += r.deals[0].tilesLeft;
            shuffles += std::count(r.buttons.begin(), r.buttons.end(), "(shuffled)");
            clicks += r.clicks;
            nothing += r.clicksOnNothing;
            noEffect += r.clicksNoEffect;
            outside += r.clicksOutsideGame;
            EXPECT_FALSE(r.stuck) << "seed " << options.seed << ", " << slots << " slots";
            EXPECT_EQ(r.clicksOutsideGame, 0) << "seed " << options.seed << ", " << slots << " slots";
            // Every click the companion aims at a tile or a button reaches it and changes the game.
            EXPECT_EQ(r.clicksOnNothing, 0) << "seed " << options.seed << ", " << slots << " slots";
            EXPECT_EQ(r.clicksNoEffect, 0) << "seed " << options.seed << ", " << slots << " slots";
        }
        std::printf("%s, slots %d: %d of %d deals cleared, %.2f tiles left on average, %ld shuffles, %d stuck, "
                    "%ld pairs removed, %ld clicks, %ld on nothing, %ld without effect, %ld outside the game\n",
                    planAhead ? "plan ahead" : "highest pair", slots, cleared, deals,
                    static_cast<double>(tilesLeft) / deals, shuffles, stuck, moves, clicks, nothing, noEffect, outside);
        EXPECT_EQ(stuck, 0);
        EXPECT_EQ(outside, 0);
    }
}

TEST(AutoPlayScenario, SeededDealsWithEachSlotCount) { playSeededDeals(dealsPerSlotCount(), false); }

TEST(AutoPlayScenario, PlanAheadSeededDealsWithEachSlotCount) { playSeededDeals(planAheadDealsPerSlotCount(), true); }

}  // namespace
