#pragma once
// The real clock: a monotonic millisecond counter, thread sleeps and the local time zone.

#include "platform/Clock.h"

class SystemClock final : public Clock {
public:
    std::uint32_t tickCount() const override;
    void sleep(std::uint32_t milliseconds) override;
    LocalDateTime localTime() const override;
};
