/*
 * Default stacking query built only on topLevelWindows, TopLevelWindow, isShown and windowRect.
 */
#include "platform/WindowSystem.h"

#include "platform/PlatformHelpers.h"

std::optional<std::vector<ScreenRect>> WindowSystem::windowsInFront(WindowHandle window) const {
    const WindowHandle top = TopLevelWindow(*this, window);
    std::vector<ScreenRect> inFront;
    for (WindowHandle w : topLevelWindows()) {
        // Collection stops at the target; a target absent from the list gives nothing.
        if (w == top) return inFront;
        if (!isShown(w)) continue;
        if (const std::optional<ScreenRect> outer = windowRect(w)) inFront.push_back(*outer);
    }
    return std::nullopt;
}
