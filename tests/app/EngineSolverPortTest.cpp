// The cycle's view of the real decision engine.

#include <gtest/gtest.h>

#include "app/EngineSolverPort.h"
#include "tests/app/CycleFakes.h"

namespace {

TEST(EngineSolverPort, ForwardsToTheEngine) {
    Engine engine;
    EngineSolverPort port(engine);
    EXPECT_FALSE(port.solverBusy());
    EXPECT_EQ(port.moveFirst(), (Point{-1, -1}));

    EXPECT_EQ(port.decide(StateWith({15, 20})), ActionList{15});

    port.setShowMoveRequested(true);
    EXPECT_TRUE(engine.showMoveRequested());
    engine.setShowMoveRequested(false);
    EXPECT_FALSE(port.showMoveRequested());
}

TEST(EngineSolverPort, CycleShowsAHintFromTheEngine) {
    // An empty read board: the search finds no move, the hint shows nothing, and the next
    // decision asks for the game's hint button.
    Engine engine;
    EngineSolverPort port(engine);
    VirtualTimers timers;
    FakeGame game{timers};
    FakeView view;
    FakeDesktop desktop;
    PlainCycleSettings settings;
    ControlCycle cycle{ControlCycle::Ports{timers, game, port, view, desktop, timers, settings}};
    timers.fire = [&cycle](int id) { cycle.onTimer(id); };

    game.screen = StateWith({23});
    cycle.showHint();
    engine.waitForSearch();
    timers.advance(40);
    EXPECT_FALSE(timers.armed(kHintPollTimer));
    EXPECT_EQ(engine.moveFirst(), (Point{-7, -7}));
    EXPECT_EQ(engine.decide(StateWith({23})), ActionList{23});
}

}  // namespace
