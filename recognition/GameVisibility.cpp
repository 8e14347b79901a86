#include "recognition/GameVisibility.h"

#include <optional>

#include "platform/PlatformHelpers.h"
#include "recognition/BoardReader.h"

Region PlayArea(Point origin) {
    return BoundingRegion(BoardReader::boardRegion(origin), ScreenStateDetector::gameHotSpotArea(origin));
}

GameVisibility CheckGameVisibility(const WindowSystem& windows, WindowHandle gameWindow, const Region& area) {
    if (gameWindow == kNoWindow) return GameVisibility::kVisible;
    const std::optional<ScreenRect> frame = windows.windowRect(gameWindow);
    if (!frame) return GameVisibility::kVisible;
    const Region onScreen{frame->left + area.left, frame->top + area.top, frame->left + area.right,
                          frame->top + area.bottom};
    const ScreenSize screen = windows.screenSize();
    if (onScreen.left < 0 || onScreen.top < 0 || onScreen.right >= screen.width || onScreen.bottom >= screen.height) {
        return GameVisibility::kPartlyOffScreen;
    }
    // A game missing from the stacking order tells nothing.
    const std::optional<bool> covered = CoveredInFront(windows, gameWindow, onScreen);
    return covered.value_or(false) ? GameVisibility::kCovered : GameVisibility::kVisible;
}
