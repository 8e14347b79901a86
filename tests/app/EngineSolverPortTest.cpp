// The cycle's view of the real decision engine.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "app/EngineSolverPort.h"
#include "tests/app/CycleFakes.h"

namespace {

// The whole cycle wired to fakes, with the real engine deciding.
struct EngineCycleRig {
    explicit EngineCycleRig(Engine& engine) : port(engine) {
        timers.fire = [this](int id) { cycle.onTimer(id); };
    }
    EngineSolverPort port;
    VirtualTimers timers;
    FakeGame game{timers};
    FakeView view;
    FakeDesktop desktop;
    PlainCycleSettings settings;
    ControlCycle cycle{ControlCycle::Ports{timers, game, port, view, desktop, timers, settings}};
};

TEST(EngineSolverPort, ForwardsToTheEngine) {
    Engine engine;
    EngineSolverPort port(engine);
    EXPECT_FALSE(port.solverBusy());
    EXPECT_EQ(port.moveFirst(), (Point{-1, -1}));

    EXPECT_EQ(port.decide(stateWith({15, 20})), ActionList{15});

    port.setShowMoveRequested(true);
    EXPECT_TRUE(engine.showMoveRequested());
    engine.setShowMoveRequested(false);
    EXPECT_FALSE(port.showMoveRequested());
}

TEST(EngineSolverPort, CycleShowsAHintFromTheEngine) {
    // An empty read board: the search finds no move, the hint shows nothing, and the next
    // decision asks for the game's hint button.
    Engine engine;
    EngineCycleRig r(engine);

    r.game.screen = stateWith({23});
    r.cycle.showHint();
    engine.waitForSearch();
    r.timers.advance(40);
    EXPECT_FALSE(r.timers.armed(kHintPollTimer));
    EXPECT_EQ(engine.moveFirst(), (Point{-7, -7}));
    EXPECT_EQ(engine.decide(stateWith({23})), ActionList{23});
}

// The board changes on the screen while the solver searches the old one: the poll's fresh
// reading decides whether the move found there is played, or dropped and searched again.
TEST(EngineSolverPort, AMoveIsPlayedOnlyWhileTheFreshReadingStillShowsIt) {
    const auto tile = [](std::int32_t x, std::int32_t y, char face) {
        Tile t;
        t.x = x;
        t.y = y;
        t.face = face;
        return t;
    };
    const Board before{tile(100, 100, 'A'), tile(300, 100, 'A'), tile(100, 200, 'B'), tile(300, 200, 'B')};
    const PairClicks found{{100, 100}, {300, 100}};
    const PairClicks other{{100, 200}, {300, 200}};
    struct Case {
        const char* what;
        std::function<void(Board&)> change;
        PairClicks played;  // the first move played
    };
    const Case cases[] = {
        {"nothing changed", [](Board&) {}, found},
        {"the second tile gone", [](Board& b) { b.erase(b.begin() + 1); }, other},
        {"the second tile with another face", [](Board& b) { b[1].face = 'C'; }, other},
        {"the second tile covered", [](Board& b) { b[1].free = false; b[1].covered = true; }, other},
    };
    for (const Case& c : cases) {
        std::atomic<bool> released{false};
        Engine engine([&released](const Board& board, std::int32_t slots) {
            while (!released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return Engine::findMove(board, slots);
        });
        EngineCycleRig r(engine);
        VirtualTimers& timers = r.timers;
        FakeGame& game = r.game;
        ControlCycle& cycle = r.cycle;
        Board screen = before;
        game.onScan = [&] { engine.readBoard() = screen; };
        std::vector<PairClicks> played;
        game.onPerform = [&](const ActionList& actions) {
            if (actions == ActionList{kActionPlayMove}) played.push_back(engine.move());
        };

        cycle.toggleAutoPlay();
        timers.advance(500);  // the first step reads `before` and starts the search
        EXPECT_TRUE(engine.solverBusy()) << c.what;
        c.change(screen);
        released = true;
        engine.waitForSearch();
        timers.advance(20);  // the poll reads the screen again
        EXPECT_EQ(played.size(), c.played == found ? 1u : 0u) << c.what;
        for (int step = 0; step < 10 && played.empty(); ++step) {
            timers.advance(cycle.stepPeriod());
            engine.waitForSearch();
        }
        ASSERT_FALSE(played.empty()) << c.what;
        EXPECT_EQ(played.front(), c.played) << c.what;
        cycle.toggleAutoPlay();
    }
}

}  // namespace
