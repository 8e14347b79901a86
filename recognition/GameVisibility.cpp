/*
 * Derives the play area from an origin and checks whether an area of the game window, given
 * relative to its outer frame, lies wholly on the screen and under no other window; being off the
 * screen is checked before being covered.
 */
#include "recognition/GameVisibility.h"

#include <optional>

#include "platform/PlatformHelpers.h"
#include "recognition/BoardReader.h"

Region playArea(Point origin) {
    return boundingRegion(BoardReader::boardRegion(origin), ScreenStateDetector::gameHotSpotArea(origin));
}

GameVisibility checkGameVisibility(const WindowSystem& windows, WindowHandle gameWindow, const Region& area) {
    if (gameWindow == kNoWindow) return GameVisibility::kVisible;
    const std::optional<ScreenRect> frame = windows.windowRect(gameWindow);
    if (!frame) return GameVisibility::kVisible;
    // Snapshot coordinates are relative to the outer frame, so the frame's position moves the area
    // onto the screen before either test.
    const Region onScreen = snapshotToScreen(area, *frame);
    const ScreenSize screen = windows.screenSize();
    if (!regionContains(originRegion(screen.width, screen.height), onScreen)) return GameVisibility::kPartlyOffScreen;
    // A game missing from the stacking order tells nothing.
    const std::optional<bool> covered = coveredInFront(windows, gameWindow, onScreen);
    return covered.value_or(false) ? GameVisibility::kCovered : GameVisibility::kVisible;
}
