#pragma once
// The local time zone's reading of a moment: the calendar fields and the offset from UTC. One
// source file per system (LocalTimePosix.cpp, LocalTimeWin32.cpp).

#include <cstdint>
#include <ctime>
#include <optional>

struct LocalCalendarTime {
    std::tm fields{};                   // as localtime() fills them
    std::int64_t utcOffsetSeconds = 0;  // local time minus UTC
};

// Nothing when the system cannot convert the moment.
std::optional<LocalCalendarTime> localCalendarTime(std::time_t moment);
