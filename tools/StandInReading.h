#pragma once
// The board that the board reading and the tile identification give for a state of the
// stand-in game, made from the game's model without drawing it: what the screen shows and
// nothing more. The faces of tiles that are not free stay unknown.

#include <vector>

#include "sim/OrchalGame.h"
#include "solver/Tile.h"
#include "util/Geometry.h"

// Held tiles first in slot order, then the board's tiles in reading order (rows from the top,
// each from the left); every tile at its reference point (game area origin `origin`) and
// layer (held tiles on layer 0), free as the rules say, covered and blocked from the
// positions. The identified tiles are the free and held ones and, with `visibleFaces` (the
// reading for the plan-ahead mode), every tile that is not covered; those whose face another
// identified tile shows too get face codes from 'A' upward in order of discovery. Every other
// face is '.'.
Board standInReading(const orchal::Game& game, Point origin, bool visibleFaces);

// Face codes as the tile identification hands them out, given every tile's true face (`faces`,
// by index): the identified tiles are those that are free (held ones included) and, with
// `visibleFaces`, those not covered; each face that two or more of them show gets a code from
// 'A' upward, in board order of its first tile. All other tiles get '.'.
void codeFaces(Board& board, const std::vector<int>& faces, bool visibleFaces);
