#include "platform/LocalTime.h"

std::optional<LocalCalendarTime> localCalendarTime(std::time_t moment) {
    LocalCalendarTime local;
    if (localtime_s(&local.fields, &moment) != 0) return std::nullopt;
    // The local fields read as UTC give the moment shifted by the offset.
    std::tm asUtc = local.fields;
    const std::time_t shifted = _mkgmtime(&asUtc);
    if (shifted == static_cast<std::time_t>(-1)) return std::nullopt;
    local.utcOffsetSeconds = static_cast<std::int64_t>(shifted) - static_cast<std::int64_t>(moment);
    return local;
}
