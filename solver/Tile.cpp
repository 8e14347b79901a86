/*
 * Implements the predicates declared in Tile.h. Position identity, board copying and comparison,
 * counting held tiles and the bounds check work on the tiles' fields alone. The geometric
 * relations (neighbour, side contact, stacking) compare only reference points and layers. canTake
 * combines them with the free, covered, held and present flags set by the reading, and pairClicks
 * turns an accepted pair into clicks.
 */
#include "solver/Tile.h"

#include <algorithm>
#include <cstdlib>

bool sameTile(const Tile& a, const Tile& b) {
    return a.x == b.x && a.y == b.y;
}

void copyBoard(Board& destination, const Board& source) {
    // Without this guard, clearing destination would also empty source when both are the same
    // board.
    if (&destination == &source) return;
    destination.clear();
    destination.assign(source.begin(), source.end());
}

bool sameBoard(const Board& a, const Board& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only face and y are compared. Boards that differ only in x, layer or flags count as the
        // same.
        if (a[i].face != b[i].face || a[i].y != b[i].y) return false;
    }
    return true;
}

std::int32_t heldCount(const Board& board) {
    return static_cast<std::int32_t>(
        std::count_if(board.begin(), board.end(), [](const Tile& t) { return t.held; }));
}

bool usableBoard(const Board& board) {
    if (board.size() > kMaxBoardTiles) return false;
    return std::all_of(board.begin(), board.end(), [](const Tile& t) {
        return t.layer >= 0 && t.layer <= kMaxLayer && t.x >= -kMaxCoordinate && t.x <= kMaxCoordinate &&
               t.y >= -kMaxCoordinate && t.y <= kMaxCoordinate;
    });
}

bool isNeighbour(const Tile& a, const Tile& b) {
    if (a.layer != b.layer || a.y != b.y) return false;
    // A squared sum that overflows 32 bits gives NaN or a wrong distance, as the 32-bit
    // formula does; the x difference is then checked in 64 bits so it cannot overflow.
    const float distance = PointDistance(a.x, a.y, b.x, b.y);
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - static_cast<std::int64_t>(b.x);
    // Both rows are equal, so both bounds accept only x differences of roughly 39 to 43 either
    // way. For example, dx = -41 passes and dx = 30 fails.
    return distance <= 43.0f && (dx >= 39 || dx <= -39);
}

bool touchesLeftSide(const Tile& u, const Tile& t) {
    // For t at (100, 50), a u at (60, 50) on the same layer falls in the region x 58..63, y
    // 18..86.
    return u.layer == t.layer && PointInRegion(t.x - kRelationReach, t.y - 32, t.x - 37, t.y + 36, u.x, u.y);
}

bool touchesRightSide(const Tile& u, const Tile& t) {
    return u.layer == t.layer && PointInRegion(t.x + 37, t.y - 32, t.x + kRelationReach, t.y + 36, u.x, u.y);
}

bool liesOn(const Tile& upper, const Tile& lower) {
    const std::int64_t dx = static_cast<std::int64_t>(upper.x) - lower.x;
    const std::int64_t dy = static_cast<std::int64_t>(upper.y) - lower.y;
    // Layers are not compared. For lower at (100, 200), an upper at (112, 214) lies on it.
    return dx >= 10 && dx <= 14 && dy >= 11 && dy <= 17;
}

bool canTake(const Tile& first, const Tile& second, std::int32_t freeSlots) {
    // A held first tile needs no free slot. A tile whose face is unknown ('.') never pairs.
    if (!(freeSlots > 0 || first.held) || first.face == '.') return false;
    if (first.held && second.held) return false;
    if (sameTile(first, second)) return false;
    if (!first.present || !second.present) return false;
    if (!first.free) return false;
    // A second tile that is not free is allowed only if it is uncovered and sits beside first, so
    // that taking first frees it.
    if (!second.free && (second.covered || !isNeighbour(first, second))) return false;
    return first.face == second.face;
}

PairClicks pairClicks(const Tile& first, const Tile& second) {
    // When both are held, canTake has already refused the pair; here first.held is simply checked
    // first.
    if (first.held) return {second.position(), {-1, -1}};
    if (second.held) return {first.position(), {-1, -1}};
    return {first.position(), second.position()};
}
