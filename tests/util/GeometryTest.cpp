#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "util/Geometry.h"

TEST(Geometry, RegionCentreTruncatesHalves) {
    EXPECT_EQ(RegionCentre(10, 20, 19, 29), (Point{15, 25}));
    EXPECT_EQ(RegionCentre(10, 20, 10, 20), (Point{10, 20}));
    EXPECT_EQ(RegionCentre(0, 0, 1, 1), (Point{1, 1}));
    // Truncation toward zero for a region left of the origin: width 2 gives half 1.
    EXPECT_EQ(RegionCentre(Region{-4, -4, -3, -3}), (Point{-3, -3}));
}

TEST(Geometry, PointDistanceInSinglePrecision) {
    EXPECT_FLOAT_EQ(PointDistance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(PointDistance(3, 4, 0, 0), 5.0f);
    EXPECT_FLOAT_EQ(PointDistance(0, 0, 40, 0), 40.0f);
    // 2^24 + 1 is not representable in float: the sum is rounded before the root.
    EXPECT_EQ(PointDistance(0, 0, 4096, 1), static_cast<float>(std::sqrt(static_cast<double>(16777216.0f))));
}

TEST(Geometry, SamePoint) {
    EXPECT_TRUE(samePoint(1, 2, 1, 2));
    EXPECT_FALSE(samePoint(1, 2, 2, 1));
}

TEST(Geometry, PointInRegionIncludesEveryEdge) {
    const Region r{10, 20, 30, 40};
    for (Point inside : {Point{10, 25}, Point{30, 25}, Point{15, 20}, Point{15, 40}, Point{10, 20}, Point{30, 40}}) {
        EXPECT_TRUE(PointInRegion(r, inside)) << inside.x << "," << inside.y;
    }
    for (Point outside : {Point{9, 25}, Point{31, 25}, Point{15, 19}, Point{15, 41}}) {
        EXPECT_FALSE(PointInRegion(r, outside)) << outside.x << "," << outside.y;
    }
}

TEST(Geometry, ShiftsAndOrigin) {
    const Region r{5, 7, 15, 27};
    EXPECT_EQ(RegionToOrigin(r), (Region{0, 0, 10, 20}));
    EXPECT_EQ(ShiftRegionX(r, -5), (Region{0, 7, 10, 27}));
    EXPECT_EQ(ShiftRegionY(r, 3), (Region{5, 10, 15, 30}));
    EXPECT_EQ(r.width(), 11);
    EXPECT_EQ(r.height(), 21);
}

TEST(Geometry, OverlapContainmentAndClippingCountSharedEdges) {
    const Region r{10, 20, 30, 40};
    struct Case {
        Region other;
        bool overlaps;
        bool contained;
        std::optional<Region> shared;  // what either clipped to the other keeps
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, true, true, Region{10, 20, 30, 40}},   // itself
        {{30, 40, 35, 45}, true, false, Region{30, 40, 30, 40}},  // one shared corner pixel
        {{31, 20, 35, 40}, false, false, std::nullopt},           // just right of it
        {{10, 41, 30, 50}, false, false, std::nullopt},           // just below it
        {{-5, -5, 9, 19}, false, false, std::nullopt},            // just above and left of it
        {{12, 22, 28, 38}, true, true, Region{12, 22, 28, 38}},   // inside
        {{0, 0, 50, 50}, true, false, Region{10, 20, 30, 40}},    // around it
        {{9, 25, 15, 30}, true, false, Region{10, 25, 15, 30}},   // across the left edge
        {{25, 35, 60, 60}, true, false, Region{25, 35, 30, 40}},  // across the right and bottom edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.other.left) + "," + std::to_string(c.other.top));
        EXPECT_EQ(regionsOverlap(r, c.other), c.overlaps);
        EXPECT_EQ(regionsOverlap(c.other, r), c.overlaps);
        EXPECT_EQ(regionContains(r, c.other), c.contained);
        EXPECT_EQ(clipRegion(r, c.other), c.shared);
        EXPECT_EQ(clipRegion(c.other, r), c.shared);
    }
}
