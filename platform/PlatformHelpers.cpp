/*
 * Free helpers over the platform interfaces: a wait that keeps handling events, mouse-button tests
 * that honour swapped buttons, window-tree and stacking queries, and the pixel scale for absolute
 * injected moves. They keep no state, and each works only through the interfaces passed in.
 */
#include "platform/PlatformHelpers.h"

#include <algorithm>
#include <vector>

void pumpMessages(EventPump& pump) { pump.pumpPending(); }

// Elapsed time runs from one snapshot, so the result can overshoot: with milliseconds 5 and a 3 ms
// pump plus the 1 ms sleep, two rounds end near 8.
std::uint32_t WaitPumping(EventPump& pump, Clock& clock, std::uint32_t milliseconds) {
    const std::uint32_t start = clock.tickCount();
    std::uint32_t passed = 0;
    while (passed < milliseconds) {
        pumpMessages(pump);
        clock.sleep(1);
        passed = clock.tickCount() - start;
    }
    return passed;
}

bool IsMouseButtonDown(const InputDevice& input, bool secondary) {
    // The platform reports physical buttons; with swapped buttons the primary one is on the right.
    const bool swapped = input.buttonsSwapped();
    // Right when exactly one of secondary and swapped is set, as in (true, false) and (false,
    // true); Left for the other two pairs.
    const MouseButton physical = (secondary != swapped) ? MouseButton::Right : MouseButton::Left;
    return input.isPhysicalButtonDown(physical);
}

bool isAnyMouseButtonDown(const InputDevice& input) {
    return input.isPhysicalButtonDown(MouseButton::Left) || input.isPhysicalButtonDown(MouseButton::Right) ||
           input.isPhysicalButtonDown(MouseButton::Middle);
}

std::optional<bool> coveredInFront(const WindowSystem& windows, WindowHandle window, const Region& area) {
    const std::optional<std::vector<ScreenRect>> inFront = windows.windowsInFront(window);
    if (!inFront) return std::nullopt;
    // An empty front list gives false; only an unknown stacking position gives nothing.
    return std::any_of(inFront->begin(), inFront->end(),
                       [&area](const ScreenRect& r) { return regionsOverlap(area, pixelsOf(r)); });
}

WindowHandle TopLevelWindow(const WindowSystem& windows, WindowHandle window) {
    if (window == kNoWindow || !windows.isWindow(window)) return kNoWindow;
    const WindowHandle desktop = windows.desktopWindow();
    if (window == desktop) return desktop;
    WindowHandle current = window;
    // A depth bound guards against a cycle reported by a broken window tree.
    for (int depth = 0; depth < 1000; ++depth) {
        const WindowHandle parent = windows.parentWindow(current);
        if (parent == kNoWindow || parent == desktop) return current;
        current = parent;
    }
    // After 1000 steps the window reached so far is returned, not kNoWindow.
    return current;
}

std::optional<Point> WindowToScreen(const WindowSystem& windows, WindowHandle window, Point point) {
    const std::optional<ScreenRect> outer = windows.windowRect(window);
    if (!outer) return std::nullopt;
    return Point{point.x + outer->left, point.y + outer->top};
}

Point normaliseAbsoluteMove(std::int32_t x, std::int32_t y, ScreenSize screen) {
    const auto scale = [](std::int32_t v, std::int32_t extent) -> std::int32_t {
        if (extent <= 1) return 0;
        const std::int64_t scaled = static_cast<std::int64_t>(v) * 65536;
        // Rounded up, also for negative pixels (left of or above the screen).
        return static_cast<std::int32_t>(scaled >= 0 ? (scaled + extent - 1) / extent : scaled / extent);
    };
    return {scale(x, screen.width), scale(y, screen.height)};
}
