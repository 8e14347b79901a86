#include "platform/LocalTime.h"

#include <chrono>

#include <gtest/gtest.h>

namespace {

// The local calendar fields, read as if they were UTC, less the offset give the moment back: the
// fields and the offset belong together, on every system.
TEST(LocalTime, FieldsLessTheOffsetGiveTheMomentBack) {
    using namespace std::chrono;
    for (const std::time_t moment : {std::time_t{0} + 86400, std::time_t{951782400} /* 2000-02-29 */,
                                     std::time_t{1781222400} /* 2026-06-12 */, std::time(nullptr)}) {
        const std::optional<LocalCalendarTime> local = localCalendarTime(moment);
        ASSERT_TRUE(local.has_value()) << moment;
        const std::tm& f = local->fields;
        const sys_days day = year{f.tm_year + 1900} / month{static_cast<unsigned>(f.tm_mon + 1)} /
                             std::chrono::day{static_cast<unsigned>(f.tm_mday)};
        const std::int64_t asUtc = duration_cast<seconds>(day.time_since_epoch()).count() + f.tm_hour * 3600 +
                                   f.tm_min * 60 + f.tm_sec;
        EXPECT_EQ(asUtc - local->utcOffsetSeconds, static_cast<std::int64_t>(moment)) << moment;
        EXPECT_LE(std::abs(local->utcOffsetSeconds), 14 * 3600) << moment;
    }
}

}  // namespace
