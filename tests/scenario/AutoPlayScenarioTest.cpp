// Whole games on the in-memory desktop: the stand-in game in a browser window among other
// windows, played by the recognition, the engine, the action player and the control cycle on
// the virtual clock.

#include <gtest/gtest.h>

#include <cstdio>

#include "app/ControlCycle.h"
#include "demo/AutoPlayRig.h"
#include "recognition/GameScreen.h"
#include "sim/OrchalGame.h"

namespace {

void ExpectCleanRun(const RigResult& r, const char* what) {
    EXPECT_FALSE(r.stuck) << what;
    EXPECT_EQ(r.clicksOutsideGame, 0) << what;
    EXPECT_GT(r.clicks, 0) << what;
}

TEST(AutoPlayScenario, IntroDialogThenAWholeGameCleared) {
    RigOptions options;
    options.seed = 7;
    options.showIntro = true;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    ExpectCleanRun(r, "intro");
    ASSERT_EQ(r.deals.size(), 1u);
    EXPECT_TRUE(r.deals[0].cleared);
    EXPECT_EQ(r.deals[0].pairsRemoved, 72);
    EXPECT_EQ(r.gamesCounted, 1);
    EXPECT_TRUE(rig.cycle().autoPlayOn());
}

TEST(AutoPlayScenario, EndOfGameDialogStopsAutoPlayWithoutPlayAgain) {
    RigOptions options;
    options.seed = 11;
    options.slots = 3;
    options.alwaysPlayAgain = false;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    ExpectCleanRun(r, "no play again");
    EXPECT_TRUE(r.autoPlayStopped);
    ASSERT_EQ(r.deals.size(), 1u);
    EXPECT_TRUE(r.deals[0].cleared);
    EXPECT_EQ(rig.game().dialog(), orchal::Dialog::GameOver);
    EXPECT_EQ(rig.game().gameNumber(), 1);
}

TEST(AutoPlayScenario, PlaysAgainAcrossDealsInBothDialogLayouts) {
    RigOptions options;
    options.seed = 21;
    options.slots = 1;
    options.deals = 2;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    ExpectCleanRun(r, "two deals");
    ASSERT_EQ(r.deals.size(), 2u);
    EXPECT_TRUE(r.deals[0].cleared);
    EXPECT_TRUE(r.deals[1].cleared);
    EXPECT_EQ(r.gamesCounted, 2);
}

TEST(AutoPlayScenario, SeasonOptionEndsTheGameInWinter) {
    RigOptions options;
    options.seed = 5;
    options.endOnSeason = 2;  // winter
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    ExpectCleanRun(r, "season");
    ASSERT_EQ(r.deals.size(), 1u);
    EXPECT_FALSE(r.deals[0].cleared);
    // Winter is the fourth season: at least three quarters of the pairs were taken.
    EXPECT_GE(r.deals[0].pairsRemoved, 54);
    EXPECT_LT(r.deals[0].pairsRemoved, 72);
    EXPECT_EQ(rig.game().gameNumber(), 2);
}

TEST(AutoPlayScenario, SitePagesBetweenGamesInTheBrowser) {
    RigOptions options;
    options.seed = 3;
    options.browserMode = true;
    options.origin = {30, 572};
    options.deals = 2;
    AutoPlayRig rig(options);
    const RigResult r = rig.run();
    ExpectCleanRun(r, "browser");
    ASSERT_EQ(r.deals.size(), 2u);
    EXPECT_TRUE(r.deals[0].cleared);
    EXPECT_EQ(rig.gameScreen().windowFinder().fittedBrowserWindow(), rig.gameWindow());
}

// Fifty seeded deals with each slot count; the figures are printed for the record.
TEST(AutoPlayScenario, FiftyDealsWithEachSlotCount) {
    constexpr int kDeals = 50;
    for (int slots = 1; slots <= 3; ++slots) {
        int cleared = 0;
        int stuck = 0;
        long moves = 0;
        long clicks = 0;
        long nothing = 0;
        long noEffect = 0;
        long outside = 0;
        for (int i = 0; i < kDeals; ++i) {
            RigOptions options;
            options.seed = 1000 + static_cast<std::uint32_t>(i);
            options.slots = slots;
            options.origin = {25 + (i * 7) % 40, 605 + (i * 11) % 50};
            AutoPlayRig rig(options);
            const RigResult r = rig.run();
            if (r.stuck) ++stuck;
            if (!r.deals.empty() && r.deals[0].cleared) ++cleared;
            if (!r.deals.empty()) moves += r.deals[0].pairsRemoved;
            clicks += r.clicks;
            nothing += r.clicksOnNothing;
            noEffect += r.clicksNoEffect;
            outside += r.clicksOutsideGame;
            EXPECT_FALSE(r.stuck) << "seed " << options.seed << ", " << slots << " slots";
            EXPECT_EQ(r.clicksOutsideGame, 0) << "seed " << options.seed << ", " << slots << " slots";
        }
        std::printf("slots %d: %d of %d deals cleared, %d stuck, %ld pairs removed, %ld clicks, %ld on nothing, "
                    "%ld without effect, %ld outside the game\n",
                    slots, cleared, kDeals, stuck, moves, clicks, nothing, noEffect, outside);
        EXPECT_EQ(stuck, 0);
    }
}

}  // namespace
