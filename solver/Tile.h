#pragma once
// One tile as read off the screen, the board as an ordered sequence of tiles,
// and the rules by which two tiles of a board can be taken together.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/Geometry.h"

// Everything the board reading and the tile identification learn about one tile.
// Two tiles denote the same tile exactly when their x and y are equal.
class Tile {
public:
    Tile() = default;
    Tile(const Tile&) = default;
    Tile(Tile&&) = default;
    Tile& operator=(const Tile&) = default;
    Tile& operator=(Tile&&) = default;
    virtual ~Tile() = default;

    bool matchable = false;       // another free tile with the same face exists
    bool highlightMatch = false;  // matches the tile the game shows highlighted
    bool highlighted = false;     // the game shows this tile highlighted
    bool covered = false;         // another tile lies on top of it
    bool season = false;          // belongs to the season group
    bool flower = false;          // belongs to the flower group
    bool held = false;            // sits in a holding slot below the board
    bool blockedRight = false;    // a tile on the same layer touches its right side
    bool blockedLeft = false;     // a tile on the same layer touches its left side
    bool free = true;             // may be clicked
    bool present = true;          // still in play
    std::int32_t layer = 0;       // stacking level, 0 = bottom
    std::int32_t x = -1;          // reference point in capture pixels; (-1, -1) = no position
    std::int32_t y = -1;
    char face = '.';              // face code; '.' = no face known

    Point position() const { return {x, y}; }
};

// Held tiles first, then the board in reading order; the solver's tie-breaks depend on the order.
using Board = std::vector<Tile>;

// Position identity: equal x and equal y, nothing else.
bool sameTile(const Tile& a, const Tile& b);

// Replaces destination's tiles by copies of source's, in source's order.
void copyBoard(Board& destination, const Board& source);

// Same size and, index by index, equal face and equal y.
bool sameBoard(const Board& a, const Board& b);

// Number of held tiles.
std::int32_t heldCount(const Board& board);

// Bounds of a board that a reading can give: a game shows 144 tiles and three held ones at most,
// on a few layers, at reference points within the far-out limit of the board reading.
inline constexpr std::size_t kMaxBoardTiles = 255;
inline constexpr std::int32_t kMaxLayer = 127;
inline constexpr std::int32_t kMaxCoordinate = 1 << 26;

// Whether the decision modes can take `board`: at most kMaxBoardTiles tiles, every layer from 0
// to kMaxLayer and every coordinate within kMaxCoordinate of 0. Within these bounds the modes
// count tiles in bytes and offset positions without overflow; any other board gets no move.
bool usableBoard(const Board& board);

// Same layer, same row, and 39 <= distance <= 43 apart (distance in single precision).
bool isNeighbour(const Tile& a, const Tile& b);

// Where other tiles lie around t, from reference points alone: the board reading sets
// blockedLeft, blockedRight and covered from these, and the plan-ahead mode foresees with them
// which tiles a removal frees.
// u touches t's left (right) side: the same layer, u's point 37 to 42 pixels to the left
// (right) of t's and from 32 pixels above to 36 below it.
// kRelationReach is the largest x distance of any of these relations.
inline constexpr std::int32_t kRelationReach = 42;
bool touchesLeftSide(const Tile& u, const Tile& t);
bool touchesRightSide(const Tile& u, const Tile& t);
// upper lies on lower: upper's point 10 to 14 pixels right of and 11 to 17 below lower's.
bool liesOn(const Tile& upper, const Tile& lower);

// Whether the ordered pair (first, second) can be taken with freeSlots free holding slots.
bool canTake(const Tile& first, const Tile& second, std::int32_t freeSlots);

// The clicks that take a pair. second is (-1, -1) when one click suffices.
struct PairClicks {
    Point first = kNoPoint;
    Point second = kNoPoint;
    friend bool operator==(const PairClicks&, const PairClicks&) = default;
};

// One click on the other tile when either tile is held (a held tile is never clicked),
// otherwise first's position, then second's.
PairClicks pairClicks(const Tile& first, const Tile& second);
