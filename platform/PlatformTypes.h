#pragma once
// Small value types shared by the platform interfaces.

#include <cstdint>

// Mouse buttons as the click code numbers them: 0 left, 1 right, 2 middle. For injected events
// and for the physical button state these are the physical buttons.
enum class MouseButton : std::int32_t { Left = 0, Right = 1, Middle = 2 };

// The keys that the system ever sends, numbered like the Windows virtual-key codes.
enum class VirtualKey : std::uint16_t { Control = 0x11, Digit0 = 0x30 };

struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// Local calendar time, month 1 to 12, day 1 to 31.
struct LocalDateTime {
    std::int32_t year = 1970;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};
