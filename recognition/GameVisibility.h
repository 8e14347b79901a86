#pragma once
// The area of the game window that the screen checks, the board reading and the clicks use, and
// whether it is fully visible on the screen.

#include "platform/WindowSystem.h"
#include "recognition/ScreenStateDetector.h"
#include "util/GameVisibility.h"
#include "util/Geometry.h"

// The part of the game window that automatic play reads and clicks while the game shows: the
// bounding box, in snapshot coordinates, of the board region and of the game's own hot spots (its
// buttons, slots and dialogs) at this origin. The site's pages around the game are not part of it.
Region PlayArea(Point origin);

// `area` is in snapshot coordinates of `gameWindow` (relative to its outer frame). Off screen
// when any of it lies outside the screen; covered when a window shown in front of the game's
// top-level window overlaps it (WindowSystem::windowsInFront). Every window in front counts: an
// ordinary one is lifted by the foreground keeper soon, an always-on-top one (the program's own
// window included) stays until it is moved, a popup until it closes. An unknown game window
// counts as visible.
GameVisibility CheckGameVisibility(const WindowSystem& windows, WindowHandle gameWindow, const Region& area);
