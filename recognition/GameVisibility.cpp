#include "recognition/GameVisibility.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "recognition/BoardReader.h"

namespace {

// Both inclusive regions share at least one pixel; `outer` is a window rectangle whose right and
// bottom lie one pixel beyond it.
bool Overlaps(const Region& area, const ScreenRect& outer) {
    return area.left < outer.right && outer.left <= area.right && area.top < outer.bottom && outer.top <= area.bottom;
}

}  // namespace

Region PlayArea(Point origin) {
    return BoundingRegion(BoardReader::boardRegion(origin), ScreenStateDetector::gameHotSpotArea(origin));
}

GameVisibility CheckGameVisibility(const WindowSystem& windows, WindowHandle gameWindow, const Region& area) {
    ScreenRect frame;
    if (gameWindow == kNoWindow || !windows.windowRect(gameWindow, frame)) return GameVisibility::kVisible;
    const Region onScreen{frame.left + area.left, frame.top + area.top, frame.left + area.right,
                          frame.top + area.bottom};
    const ScreenSize screen = windows.screenSize();
    if (onScreen.left < 0 || onScreen.top < 0 || onScreen.right >= screen.width || onScreen.bottom >= screen.height) {
        return GameVisibility::kPartlyOffScreen;
    }
    // A game missing from the stacking order tells nothing.
    const std::optional<std::vector<ScreenRect>> inFront = windows.windowsInFront(gameWindow);
    if (!inFront) return GameVisibility::kVisible;
    const bool covered = std::any_of(inFront->begin(), inFront->end(),
                                     [&onScreen](const ScreenRect& outer) { return Overlaps(onScreen, outer); });
    return covered ? GameVisibility::kCovered : GameVisibility::kVisible;
}
