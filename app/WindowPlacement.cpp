/*
 * Computes a new top-left corner for a window that overlaps a play area. There are four candidate
 * spots, flush beside, below or above the play area, each keeping the window's other coordinate
 * clamped into the work area. The fitting candidate nearest the window's current corner wins.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <array>

namespace {

// `value` moved into [low, high]; `low` when the range is empty.
std::int32_t clamp(std::int32_t value, std::int32_t low, std::int32_t high) { return std::max(low, std::min(value, high)); }

}  // namespace

std::optional<Point> placeOffGame(const Region& window, const Region& playArea, const Region& workArea) {
    const std::int32_t w = window.width();
    const std::int32_t h = window.height();
    // The window keeps its other coordinate where it can.
    const std::int32_t y = clamp(window.top, workArea.top, workArea.bottom - h + 1);
    const std::int32_t x = clamp(window.left, workArea.left, workArea.right - w + 1);
    // With playArea.right at 999 and the gap of 8, the right candidate's left edge is 1008,
    // leaving pixels 1000–1007 free. The left candidate's right edge lands at playArea.left − 9.
    const std::array<Point, 4> candidates{{
        {playArea.right + 1 + kPlacementGap, y},
        {playArea.left - kPlacementGap - w, y},
        {x, playArea.bottom + 1 + kPlacementGap},
        {x, playArea.top - kPlacementGap - h},
    }};
    std::optional<Point> best;
    std::int64_t bestDistance = 0;
    for (const Point& at : candidates) {
        const Region placed{at.x, at.y, at.x + w - 1, at.y + h - 1};
        // A window larger than the work area clamps to the area's low edge and then fails
        // containment, so every candidate is skipped and nothing is returned.
        if (!regionContains(workArea, placed) || regionsOverlap(placed, playArea)) continue;
        const std::int64_t dx = at.x - window.left;
        const std::int64_t dy = at.y - window.top;
        const std::int64_t distance = dx * dx + dy * dy;
        // Squared distance avoids a square root. On a tie the earlier candidate, in the order
        // right, left, below, above, is kept.
        if (!best || distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    return best;
}
