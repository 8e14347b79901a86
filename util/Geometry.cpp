/*
 * Implements the geometry on inclusive rectangles: each edge belongs to the region, so comparisons
 * use <= and widths add one.
 */
#include "util/Geometry.h"

#include <algorithm>

#include <cmath>

Point RegionCentre(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    // Left 0 to right 9 gives 0 + 10 / 2 = 5; left 0 to right 8 gives 0 + 9 / 2 = 4.
    return {left + (right - left + 1) / 2, top + (bottom - top + 1) / 2};
}

Point RegionCentre(const Region& region) {
    return RegionCentre(region.left, region.top, region.right, region.bottom);
}

float PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Unsigned arithmetic wraps like the 32-bit integer sum it stands for, without undefined behaviour.
    const auto dx = static_cast<std::uint32_t>(x2) - static_cast<std::uint32_t>(x1);
    const auto dy = static_cast<std::uint32_t>(y2) - static_cast<std::uint32_t>(y1);
    // From (3, 0) to (0, 4): dx wraps to 4294967293, whose square is 9 modulo 2^32, so the sum is
    // 25 and the distance 5.
    const auto sum = static_cast<std::int32_t>(dx * dx + dy * dy);
    return static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(sum))));
}

bool samePoint(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return x1 == x2 && y1 == y2;
}

bool PointInRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   std::int32_t x, std::int32_t y) {
    // Edges count as inside the region.
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool PointInRegion(const Region& region, Point point) {
    return PointInRegion(region.left, region.top, region.right, region.bottom, point.x, point.y);
}

Region ShiftRegionX(const Region& region, std::int32_t d) {
    return {region.left + d, region.top, region.right + d, region.bottom};
}

Region ShiftRegionY(const Region& region, std::int32_t d) {
    return {region.left, region.top + d, region.right, region.bottom + d};
}

Region RegionToOrigin(const Region& region) {
    // Left 5 to right 9 becomes left 0 to right 4, so the width of 5 is kept.
    return {0, 0, region.right - region.left, region.bottom - region.top};
}

// Width 0 gives right -1, a region of width 0.
Region originRegion(std::int32_t width, std::int32_t height) { return {0, 0, width - 1, height - 1}; }

Region boundingRegion(const Region& a, const Region& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Region growRegion(const Region& region, std::int32_t margin) {
    // A negative margin shrinks the region.
    return {region.left - margin, region.top - margin, region.right + margin, region.bottom + margin};
}

bool regionsOverlap(const Region& a, const Region& b) {
    // Regions meeting on a shared column, such as right 9 and left 9, overlap; right 9 and left 10
    // do not.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

std::optional<Region> clipRegion(const Region& region, const Region& bounds) {
    const Region clipped{std::max(region.left, bounds.left), std::max(region.top, bounds.top),
                         std::min(region.right, bounds.right), std::min(region.bottom, bounds.bottom)};
    // Left 0..9 clipped to 5..20 gives 5..9; clipped to 10..20, the left edge would pass the
    // right, so the result is nothing.
    if (clipped.left > clipped.right || clipped.top > clipped.bottom) return std::nullopt;
    return clipped;
}

bool regionContains(const Region& outer, const Region& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}
