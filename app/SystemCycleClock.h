#pragma once
// The cycle's clock on the running system: a 32-bit millisecond tick count and the local
// wall-clock time.

#include "app/CycleInterfaces.h"

class SystemCycleClock : public CycleClock {
public:
    std::uint32_t tickCount() override;
    std::int64_t localTimeMs() override;
};
