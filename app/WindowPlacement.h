#pragma once
// Where the program's own window goes when it covers the game: beside the game's play area or
// below or above it, inside the desktop's work area. Pure geometry on screen rectangles
// (inclusive edges).

#include <optional>

#include "util/Geometry.h"

// The status while the window covers the game and no place is free for it.
inline constexpr const char* kMoveOffGameStatus = "Move me off the game";

// Gap kept between the window and the play area.
inline constexpr std::int32_t kPlacementGap = 8;

// The top-left corner for `window` (its outer rectangle) so that it does not overlap `playArea`
// and lies inside `workArea`: right of the play area, left of it, below or above it, whichever
// moves the window least. Nothing when no such place exists.
std::optional<Point> placeOffGame(const Region& window, const Region& playArea, const Region& workArea);
