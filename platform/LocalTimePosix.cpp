#include "platform/LocalTime.h"

std::optional<LocalCalendarTime> localCalendarTime(std::time_t moment) {
    LocalCalendarTime local;
    if (localtime_r(&moment, &local.fields) == nullptr) return std::nullopt;
    local.utcOffsetSeconds = local.fields.tm_gmtoff;
    return local;
}
