/*
 * Exercises the platform helpers against the in-memory desktop, whose virtual clock stands in for
 * real time. It checks the pumping wait's elapsed time and pump count, including across the 32-bit
 * tick wrap. It checks that logical mouse buttons follow the swap setting, that walking a window's
 * parents ends at its top-level window, and that window points map to screen points.
 */
#include <gtest/gtest.h>

#include "platform/PlatformHelpers.h"
#include "platform/memory/MemoryDesktop.h"

namespace {

// Counts the rounds WaitPumping asks for, so a test can compare pumps with the milliseconds that
// passed.
class CountingPump : public EventPump {
public:
    void pumpPending() override { ++count; }
    int count = 0;
};

TEST(WaitPumping, ZeroReturnsAtOnceWithoutPumping) {
    MemoryDesktop desk;
    CountingPump pump;
    EXPECT_EQ(WaitPumping(pump, desk, 0), 0u);
    EXPECT_EQ(pump.count, 0);
    // A zero wait leaves the fresh desktop's clock at the 1000000 it starts with, so no time was
    // spent.
    EXPECT_EQ(desk.tickCount(), 1000000u);
}

TEST(WaitPumping, PumpsOncePerMillisecondAndSurvivesTheTickWrap) {
    MemoryDesktop desk;
    // Starting at 0xFFFFFFFC, 4 ms brings the clock to 0 and 6 more to 6; the wait still reports
    // 10 and pumps once per millisecond.
    desk.setTickCount(0xFFFFFFFFu - 3);  // wraps after 4 ms
    CountingPump pump;
    EXPECT_EQ(WaitPumping(pump, desk, 10), 10u);
    EXPECT_EQ(pump.count, 10);
    EXPECT_EQ(desk.tickCount(), 6u);
}

TEST(WaitPumping, ReportsTheTimeThatReallyPassedWhenAHandlerTakesLonger) {
    MemoryDesktop desk;
    struct SlowPump : EventPump {
        MemoryDesktop* desk;
        void pumpPending() override { desk->advance(30); }
    } pump;
    pump.desk = &desk;
    // Each round pumps for 30 ms and then waits 1 ms: 31 after the first round is under 50, 62
    // after the second is not, so 62 is reported.
    EXPECT_EQ(WaitPumping(pump, desk, 50), 62u);  // two rounds of 30 + 1
}

TEST(IsMouseButtonDown, LogicalButtonsHonourTheSwap) {
    struct Case {
        bool swapped;
        bool leftDown;
        bool rightDown;
        bool primary;
        bool secondary;
    };
    // Unswapped, primary follows the left button and secondary the right; swapped, they exchange;
    // both down gives both true either way.
    const Case cases[] = {
        {false, false, false, false, false}, {false, true, false, true, false}, {false, false, true, false, true},
        {true, true, false, false, true},    {true, false, true, true, false},  {true, true, true, true, true},
    };
    for (const Case& c : cases) {
        MemoryDesktop desk;
        desk.setButtonsSwapped(c.swapped);
        desk.setUserButton(MouseButton::Left, c.leftDown);
        desk.setUserButton(MouseButton::Right, c.rightDown);
        // The middle button is down in every row, so the all-false first row fails if it were
        // counted.
        desk.setUserButton(MouseButton::Middle, true);  // never counts
        EXPECT_EQ(IsMouseButtonDown(desk, false), c.primary) << c.swapped << c.leftDown << c.rightDown;
        EXPECT_EQ(IsMouseButtonDown(desk, true), c.secondary) << c.swapped << c.leftDown << c.rightDown;
    }
}

TEST(TopLevelWindow, WalksUpToTheWindowBelowTheDesktop) {
    MemoryDesktop desk;
    const WindowHandle top = desk.createWindow("Top", "t", {0, 0, 500, 500});
    const WindowHandle mid = desk.createWindow("Mid", "", {10, 10, 400, 400}, top);
    const WindowHandle leaf = desk.createWindow("Leaf", "", {20, 20, 100, 100}, mid);
    EXPECT_EQ(TopLevelWindow(desk, leaf), top);
    EXPECT_EQ(TopLevelWindow(desk, mid), top);
    EXPECT_EQ(TopLevelWindow(desk, top), top);
    EXPECT_EQ(TopLevelWindow(desk, kNoWindow), kNoWindow);
    // A handle the desktop never made gives kNoWindow, not itself.
    EXPECT_EQ(TopLevelWindow(desk, 777777), kNoWindow);
    desk.destroyWindow(top);
    // Once the ancestor is destroyed, the leaf no longer reaches a top-level window.
    EXPECT_EQ(TopLevelWindow(desk, leaf), kNoWindow);
}

TEST(WindowToScreen, AddsTheOuterTopLeftCorner) {
    MemoryDesktop desk;
    const WindowHandle w = desk.createWindow("W", "w", {-30, 40, 800, 700});
    // The outer top-left corner (-30, 40) plus (5, 6) gives (-25, 46); an unknown window gives
    // nullopt.
    EXPECT_EQ(WindowToScreen(desk, w, {5, 6}), (Point{-25, 46}));
    EXPECT_EQ(WindowToScreen(desk, 4242, {5, 6}), std::nullopt);
}

}  // namespace
