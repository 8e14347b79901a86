#include "recognition/GameVisibility.h"

#include <algorithm>

#include "platform/PlatformHelpers.h"
#include "recognition/BoardReader.h"

namespace {

// Both inclusive regions share at least one pixel; `outer` is a window rectangle whose right and
// bottom lie one pixel beyond it.
bool Overlaps(const Region& area, const ScreenRect& outer) {
    return area.left < outer.right && outer.left <= area.right && area.top < outer.bottom && outer.top <= area.bottom;
}

}  // namespace

Region PlayArea(Point origin, const HotSpotTable& hotSpots) {
    Region area = BoardReader::boardRegion(origin);
    for (int position = 0; position < kHotSpotCount; ++position) {
        const Region& spot = hotSpots[static_cast<std::size_t>(position)];
        if (spot == ScreenStateDetector::kUnusedHotSpot || position == hotspot::kSiteContinue ||
            position == hotspot::kSiteBackToGame) {
            continue;
        }
        area.left = std::min(area.left, spot.left);
        area.top = std::min(area.top, spot.top);
        area.right = std::max(area.right, spot.right);
        area.bottom = std::max(area.bottom, spot.bottom);
    }
    return area;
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
    // Front to back up to the game; a game missing from the stacking order tells nothing.
    const WindowHandle game = TopLevelWindow(windows, gameWindow);
    bool coverInFront = false;
    for (WindowHandle window : windows.topLevelWindows()) {
        if (window == game) return coverInFront ? GameVisibility::kCovered : GameVisibility::kVisible;
        ScreenRect outer;
        coverInFront = coverInFront || (windows.isVisible(window) && !windows.isMinimised(window) &&
                                        windows.windowRect(window, outer) && Overlaps(onScreen, outer));
    }
    return GameVisibility::kVisible;
}
