/*
 * Implements Clock on the standard library: a steady-clock millisecond count cut to 32 bits, a
 * thread sleep, and the system clock split into local calendar fields.
 */
#include "platform/SystemClock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/LocalTime.h"

std::uint32_t SystemClock::tickCount() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Only the low 32 bits are kept, so the count wraps about every 49.7 days.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void SystemClock::sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LocalDateTime SystemClock::localTime() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::tm parts = localCalendarTime(seconds).value_or(LocalCalendarTime{}).fields;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // std::tm counts years from 1900 and months from 0.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
            static_cast<std::int32_t>(ms)};
}
