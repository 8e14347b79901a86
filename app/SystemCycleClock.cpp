/*
 * Reads the system clocks for the control cycle. tickCount gives steady-clock milliseconds cut to
 * 32 bits, and localTimeMs gives system-clock milliseconds shifted by the local UTC offset.
 */
#include "app/SystemCycleClock.h"

#include <chrono>
#include <ctime>

#include "platform/LocalTime.h"

std::uint32_t SystemCycleClock::tickCount() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Only the low 32 bits are kept, so the count wraps to zero after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

std::int64_t SystemCycleClock::localTimeMs() {
    auto now = std::chrono::system_clock::now();
    std::int64_t utcMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::optional<LocalCalendarTime> local = localCalendarTime(seconds);
    // When the offset cannot be found the result is plain UTC. An offset of 3600 s adds 3 600 000
    // ms.
    return utcMs + (local ? local->utcOffsetSeconds * 1000 : 0);
}
