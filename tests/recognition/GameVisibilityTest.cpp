// Whether the game area a step reads and clicks is visible whole, on the in-memory desktop.

#include <gtest/gtest.h>

#include <functional>

#include "platform/memory/MemoryDesktop.h"
#include "recognition/BoardReader.h"
#include "recognition/GameVisibility.h"

namespace {

// A game window at (100, 50) on a 1280 x 1024 screen; the area is (20, 30)-(869, 629) inside it,
// so on the screen (120, 80)-(969, 679).
constexpr ScreenRect kGameFrame{100, 50, 1000, 750};
// Edges are inclusive in the cases below: the area's last screen column is 969, so a window
// starting at x 969 covers it and one starting at 970 does not.
constexpr Region kArea{20, 30, 869, 629};

// Each case builds a fresh desktop with the game window first; windows created after it lie in
// front unless the game is raised. Worked numbers: frame left 411 puts the area's right edge at
// 411 + 869 = 1280, past the last column 1279, while left 410 puts it at 1279. A frame at (-20,
// -30) leaves the area at (0, 0)-(849, 599), all on the screen.
TEST(GameVisibility, OffScreenPartsAndWindowsInFrontOfTheArea) {
    struct Case {
        const char* name;
        std::function<void(MemoryDesktop&, WindowHandle game)> arrange;
        GameVisibility expected;
    };
    // Only an overlapping window that is shown and not minimised covers the area, an always-on-top
    // one included; a window over the frame's rows 50-79 misses the area's first row, 80.
    const Case cases[] = {
        {"alone on the screen", [](MemoryDesktop&, WindowHandle) {}, GameVisibility::kVisible},
        {"area's right edge one pixel beyond the screen",
         [](MemoryDesktop& d, WindowHandle g) { d.setWindowRect(g, {411, 50, 1311, 750}); },
         GameVisibility::kPartlyOffScreen},
        {"area's right edge on the screen's last column",
         [](MemoryDesktop& d, WindowHandle g) { d.setWindowRect(g, {410, 50, 1310, 750}); },
         GameVisibility::kVisible},
        {"bottom below the screen",
         [](MemoryDesktop& d, WindowHandle g) { d.setWindowRect(g, {100, 500, 1000, 1200}); },
         GameVisibility::kPartlyOffScreen},
        {"left of the screen",
         [](MemoryDesktop& d, WindowHandle g) { d.setWindowRect(g, {-30, 50, 870, 750}); },
         GameVisibility::kPartlyOffScreen},
        {"frame off screen, area on it",
         [](MemoryDesktop& d, WindowHandle g) { d.setWindowRect(g, {-20, -30, 880, 670}); },
         GameVisibility::kVisible},
        {"window in front over a corner",
         [](MemoryDesktop& d, WindowHandle) { d.createWindow("Other", "", {900, 600, 1100, 800}); },
         GameVisibility::kCovered},
        {"always-on-top window over the board",
         [](MemoryDesktop& d, WindowHandle) { d.setTopmost(d.createWindow("Own", "", {500, 300, 700, 400}), true); },
         GameVisibility::kCovered},
        {"window in front touching the area's last column only",
         [](MemoryDesktop& d, WindowHandle) { d.createWindow("Other", "", {969, 80, 1100, 200}); },
         GameVisibility::kCovered},
        {"window in front just beside the area",
         [](MemoryDesktop& d, WindowHandle) { d.createWindow("Other", "", {970, 80, 1100, 200}); },
         GameVisibility::kVisible},
        {"window in front over the frame outside the area",
         [](MemoryDesktop& d, WindowHandle) { d.createWindow("Other", "", {100, 50, 1000, 79}); },
         GameVisibility::kVisible},
        {"minimised window in front",
         [](MemoryDesktop& d, WindowHandle) { d.setMinimised(d.createWindow("Other", "", {500, 300, 700, 400}), true); },
         GameVisibility::kVisible},
        {"hidden window in front",
         [](MemoryDesktop& d, WindowHandle) { d.setVisible(d.createWindow("Other", "", {500, 300, 700, 400}), false); },
         GameVisibility::kVisible},
        {"window behind the game",
         [](MemoryDesktop& d, WindowHandle g) {
             // Created in front of the game, then moved behind it by raising the game.
             d.createWindow("Other", "", {500, 300, 700, 400});
             d.raiseWindow(g);
         },
         GameVisibility::kVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDesktop desktop;
        const WindowHandle game = desktop.createWindow("Game", "Game", kGameFrame);
        c.arrange(desktop, game);
        EXPECT_EQ(checkGameVisibility(desktop, game, kArea), c.expected);
    }
}

// A child window is judged by its top-level browser window's place among the windows: the page
// area (0, 0)-(800, 500) lies on the screen at (100, 130)-(900, 630).
TEST(GameVisibility, PageAreaChildCountsByItsTopLevelWindow) {
    MemoryDesktop desktop;
    const WindowHandle browser = desktop.createWindow("Chromium", "Game", kGameFrame);
    const WindowHandle page = desktop.createWindow("Page", "", {100, 130, 1000, 750}, browser);
    EXPECT_EQ(checkGameVisibility(desktop, page, {0, 0, 800, 500}), GameVisibility::kVisible);
    // Created after the browser, so it lies in front, and its rectangle overlaps the page area's
    // corner at (800, 500)-(900, 600).
    desktop.createWindow("Other", "", {800, 500, 900, 600});
    EXPECT_EQ(checkGameVisibility(desktop, page, {0, 0, 800, 500}), GameVisibility::kCovered);
    // A vanished game window tells nothing to wait for.
    desktop.destroyWindow(browser);
    EXPECT_EQ(checkGameVisibility(desktop, page, {0, 0, 800, 500}), GameVisibility::kVisible);
}

// For origin (200, 700) the play area is (187, 134)-(962, 721); each named hot spot, rebuilt from
// the same origin, must have both corners inside it, which places the whole rectangle inside.
TEST(GameVisibility, PlayAreaIsTheBoardWithTheGamesButtonsAndDialogs) {
    ScreenStateDetector detector;
    const Point origin{200, 700};
    detector.rebuildHotSpots(origin);
    const Region area = playArea(origin);
    // From the board's top left to the slot row below the buttons; not the site's pages below.
    EXPECT_EQ(area, (Region{origin.x - 13, origin.y - 566, origin.x + 762, origin.y + 21}));
    for (int position : {hotspot::kHint, hotspot::kNewGame, hotspot::kThreeSlots, hotspot::kOrangeDialog}) {
        const Region& spot = detector.hotSpots()[static_cast<std::size_t>(position)];
        EXPECT_TRUE(PointInRegion(area, {spot.left, spot.top}) && PointInRegion(area, {spot.right, spot.bottom}))
            << "hot spot " << position;
    }
}

}  // namespace
