#pragma once
// The area of the game window that the screen checks, the board reading and the clicks use, and
// whether it is fully visible on the screen.

#include "platform/WindowSystem.h"
#include "recognition/ScreenStateDetector.h"
#include "util/Geometry.h"

// Whether the part of the game that automatic play reads and clicks can be seen whole on the
// screen. Clicks into a part that is off the screen or under another window would land on
// nothing or on that window, and its pixels would be read wrong.
enum class GameVisibility {
    kVisible,
    kPartlyOffScreen,  // a part lies outside the screen
    kCovered,          // another window in front of the game overlaps it
};

// Why no game area is found in a known game window, as far as the window itself tells.
enum class AreaSearchObstacle {
    kNone,             // nothing seen: the game area is searched for
    kMinimised,        // the game window is minimised
    kPartlyOffScreen,  // a part of the game window lies outside the screen
    kNotInFront,       // the new window's zoom reset waits for it to be in front
    kPageNotSettling,  // the browser's page did not reach the game's size in a few resizes
    kTabHidden,        // the browser window shows another tab than the game's
    kDrawnAt125,       // the game is drawn at 125 % (a scaled desktop), which is not read
    kDrawnAt150,       // ... at 150 %
    kDrawnAt200,       // ... at 200 %
};

// The part of the game window that automatic play reads and clicks while the game shows: the
// bounding box, in snapshot coordinates, of the board region and of the game's own hot spots (its
// buttons, slots and dialogs) at this origin. The site's pages around the game are not part of it.
Region playArea(Point origin);

// `area` is in snapshot coordinates of `gameWindow` (relative to its outer frame). Off screen
// when any of it lies outside the screen; covered when a window shown in front of the game's
// top-level window overlaps it (WindowSystem::windowsInFront). Every window in front counts: an
// ordinary one is lifted by the foreground keeper soon, an always-on-top one (the program's own
// window included) stays until it is moved, a popup until it closes. An unknown game window
// counts as visible.
GameVisibility checkGameVisibility(const WindowSystem& windows, WindowHandle gameWindow, const Region& area);
