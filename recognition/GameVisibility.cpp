#include "recognition/GameVisibility.h"

#include "platform/PlatformHelpers.h"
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
    // Front to back up to the game; a game missing from the stacking order tells nothing.
    const WindowHandle game = TopLevelWindow(windows, gameWindow);
    bool coverInFront = false;
    for (WindowHandle window : windows.topLevelWindows()) {
        if (window == game) return coverInFront ? GameVisibility::kCovered : GameVisibility::kVisible;
        ScreenRect outer;
        coverInFront = coverInFront || (windows.isShown(window) &&
                                        windows.windowRect(window, outer) && Overlaps(onScreen, outer));
    }
    return GameVisibility::kVisible;
}
