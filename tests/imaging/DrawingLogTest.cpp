#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "imaging/DrawingLog.h"

namespace {

// What was drawn after a mark, inside a region: the box around the parts of each drawing there.
TEST(DrawingLog, TellsTheBoxAroundWhatWasDrawnInsideARegionSinceAMark) {
    DrawingLog log;
    const Region region{100, 100, 199, 199};
    const std::uint64_t start = log.mark();
    EXPECT_FALSE(log.drawnWithin(start, region));

    log.add({0, 0, 10, 10});      // elsewhere
    log.add({90, 150, 120, 160});  // across the left edge
    const std::uint64_t middle = log.mark();
    log.add({180, 110, 250, 115});  // across the right edge
    EXPECT_EQ(log.drawnWithin(start, region), (Region{100, 110, 199, 160}));
    EXPECT_EQ(log.drawnWithin(middle, region), (Region{180, 110, 199, 115}));
    EXPECT_EQ(log.drawnWithin(middle, {0, 0, 50, 50}), std::nullopt);
    EXPECT_EQ(log.drawnWithin(log.mark(), region), std::nullopt);
}

// However much is drawn, only the newest drawings are kept; a mark older than them counts as
// drawn on everywhere.
TEST(DrawingLog, ForgetsTheOldestAndThenAnswersTheWholeRegion) {
    DrawingLog log;
    const std::uint64_t start = log.mark();
    for (std::size_t i = 0; i <= DrawingLog::kKept; ++i) log.add({0, 0, 0, 0});
    const Region far{500, 500, 600, 600};
    EXPECT_EQ(log.drawnWithin(start, far), far);
    EXPECT_EQ(log.drawnWithin(start + 1, far), std::nullopt);
}

}  // namespace
