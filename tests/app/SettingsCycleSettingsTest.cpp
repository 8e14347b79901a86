// The cycle reading and changing the real settings record.

#include <gtest/gtest.h>

#include "app/SettingsCycleSettings.h"
#include "tests/app/CycleFakes.h"

namespace {

TEST(SettingsCycleSettings, CycleUsesTheRecordsCurrentValues) {
    Settings record;
    record.playSpeed = 3;
    record.playTime = 0;
    record.alwaysPlayAgain = false;
    SettingsCycleSettings settings(record);

    VirtualTimers timers;
    FakeGame game{timers};
    FakeSolver solver{timers};
    FakeView view;
    FakeDesktop desktop;
    ControlCycle cycle{ControlCycle::Ports{timers, game, solver, view, desktop, timers, settings}};
    // Timer expiries from the virtual clock go straight back into the cycle, so advance drives it.
    timers.fire = [&cycle](int id) { cycle.onTimer(id); };

    cycle.toggleAutoPlay();
    EXPECT_TRUE(record.alwaysPlayAgain);  // a limit is chosen
    // With playTime 0, the limit timer runs 3600000 ms, which is one hour.
    EXPECT_EQ(timers.period(kPlayLimitTimer), 3600000u);
    timers.advance(500);
    // 903 ms is 301 ms per unit of playSpeed 3; speed 5 below gives 1505 ms.
    EXPECT_EQ(timers.period(kStepTimer), 903u);

    record.playSpeed = 5;  // a reload while AutoPlay runs applies from the next step
    timers.advance(903);
    EXPECT_EQ(timers.period(kStepTimer), 1505u);

    // Once the hour passes, the cycle clears alwaysPlayAgain in the record.
    timers.advance(3600000);
    EXPECT_FALSE(record.alwaysPlayAgain);
    // Each getter reflects the record's value at the time of the call, including changes made
    // after construction.
    EXPECT_EQ(settings.alwaysHint(), record.alwaysHint);
    record.showAllMatches = record.showHighlightedMatches = true;
    EXPECT_TRUE(settings.showAllMatches());
    EXPECT_TRUE(settings.showHighlightedMatches());
}

}  // namespace
