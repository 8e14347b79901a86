#pragma once
// Points and regions shared by every subsystem, and the small geometry on them.
// All coordinates are signed 32-bit pixels, x to the right and y downwards.

#include <cstdint>
#include <optional>

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// No point: no move published yet, a single-click move's second click, a tile without a position.
inline constexpr Point kNoPoint{-1, -1};

// A rectangle with four inclusive edges: width is right - left + 1.
struct Region {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left + 1; }
    std::int32_t height() const { return bottom - top + 1; }
    friend bool operator==(const Region&, const Region&) = default;
};

// Centre of an inclusive rectangle; the halves are truncated toward zero.
Point RegionCentre(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
Point RegionCentre(const Region& region);

// Distance in single precision: the squared sum is formed in 32-bit integers,
// converted to float, rooted in double precision and rounded back to float.
float PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

bool samePoint(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// True when the point lies inside the region or on one of its edges.
bool PointInRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   std::int32_t x, std::int32_t y);
bool PointInRegion(const Region& region, Point point);

Region ShiftRegionX(const Region& region, std::int32_t d);
Region ShiftRegionY(const Region& region, std::int32_t d);

// The region moved so that its top-left corner is (0, 0).
Region RegionToOrigin(const Region& region);
// The width x height pixels from (0, 0): a whole bitmap's or screen's.
Region originRegion(std::int32_t width, std::int32_t height);

// The smallest region that holds both.
Region boundingRegion(const Region& a, const Region& b);
// The region with each edge moved outward by `margin`.
Region growRegion(const Region& region, std::int32_t margin);

// True when the two regions share at least one pixel.
bool regionsOverlap(const Region& a, const Region& b);
// True when every pixel of `inner` lies in `outer`.
bool regionContains(const Region& outer, const Region& inner);
// The part of `region` inside `bounds`: the pixels both share; nothing when they share none.
std::optional<Region> clipRegion(const Region& region, const Region& bounds);
