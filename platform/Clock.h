#pragma once
// Milliseconds, sleeping and the local time.

#include <cstdint>

#include "platform/PlatformTypes.h"

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds of a monotonic counter that wraps at 2^32; compare with unsigned differences.
    virtual std::uint32_t tickCount() const = 0;
    virtual void sleep(std::uint32_t milliseconds) = 0;
    virtual LocalDateTime localTime() const = 0;
};
