#include "recognition/GameAreaLocator.h"

#include <utility>

namespace {
// The home icon sits in a strip at the right edge of the site's page.
constexpr std::int32_t kHomeStripWidth = 60;
constexpr std::int32_t kHomeStripTop = 70;
constexpr std::int32_t kHomeStripBottom = 375;
constexpr std::int32_t kHomeTolerance = 45;
constexpr std::int32_t kHomeAllowance = 15;
constexpr std::int32_t kDimmedTolerance = 25;
constexpr std::int32_t kDimmedAllowance = 5;
constexpr std::int32_t kButtonTolerance = 35;
constexpr std::int32_t kButtonAllowance = 10;
}  // namespace

GameAreaLocator::GameAreaLocator(LocatorEnvironment& environment, ScreenSearch& search,
                                 std::function<void(Point origin)> rebuildHotSpots)
    : environment_(environment), search_(search), rebuildHotSpots_(std::move(rebuildHotSpots)) {}

bool GameAreaLocator::notFound() {
    origin_ = {};
    areaLocked_ = false;
    search_.setColourTolerance(0);
    return false;
}

bool GameAreaLocator::searchAnchor(WindowHandle window, int resourceId, std::int32_t tolerance,
                                   std::int32_t allowance, const Region& region, int variant) {
    search_.setColourTolerance(tolerance);
    Point centre = anchorCentre_;
    if (!search_.findResourceInRegion(window, resourceId, region, allowance, centre)) return false;
    anchorCentre_ = centre;
    origin_ = {centre.x + area::kOriginFromAnchorX, centre.y + area::kOriginFromAnchorY};
    variant_ = variant;
    return true;
}

bool GameAreaLocator::locateGameArea() {
    // A held button means the user is dragging: the last result stands.
    if (environment_.primaryButtonDown()) return areaLocked_;

    if (!environment_.findGameWindow()) {
        environment_.clearFittedBrowserWindow();
        sideIconSeen_ = false;
        areaLocked_ = false;
        origin_ = {};
        return false;
    }
    const WindowHandle window = environment_.gameWindow();
    ScreenRect outer;
    if (!environment_.windowRect(window, outer)) {
        // The window vanished right after discovery: nothing can be read in it.
        sideIconSeen_ = false;
        return notFound();
    }
    const std::int32_t w = outer.right - outer.left;
    const std::int32_t h = outer.bottom - outer.top;
    if (w != previousWindowRect_.right - previousWindowRect_.left ||
        h != previousWindowRect_.bottom - previousWindowRect_.top) {
        areaLocked_ = false;
    }
    previousWindowRect_ = outer;

    environment_.prepareGameWindow();

    regionCounter_ += 1;
    if (regionCounter_ >= area::kCounterWrap) regionCounter_ = 1;

    bool searchForAnchor = false;
    Region anchorRegion;
    if (areaLocked_ && variant_ != area::kVariantPageIcon && variant_ != area::kVariantPageCovered) {
        anchorRegion = {anchorCentre_.x - area::kTrackingHalfBox, anchorCentre_.y - area::kTrackingHalfBox,
                        anchorCentre_.x + area::kTrackingHalfBox, anchorCentre_.y + area::kTrackingHalfBox};
        regionCounter_ = area::kCounterTracking;
        searchForAnchor = true;
    } else if (regionCounter_ == area::kQuarterTick) {
        anchorRegion = {w / 2, h / 2, w, h};
        searchForAnchor = true;
    }

    if (!search_.takeSnapshot(window)) {
        // No pixels of the window: nothing found on this tick.
        sideIconSeen_ = false;
        return notFound();
    }

    search_.setColourTolerance(kHomeTolerance);
    Point icon = sideIconCentre_;
    sideIconSeen_ = search_.findResourceInRegion(window, area::kHomeIcon,
                                                 {w - kHomeStripWidth, kHomeStripTop, w, kHomeStripBottom},
                                                 kHomeAllowance, icon);
    if (sideIconSeen_) sideIconCentre_ = icon;

    bool found = false;
    if (searchForAnchor) {
        // Dimmed before normal before highlighted, each over the whole region.
        found = searchAnchor(window, area::kHelpDimmed, kDimmedTolerance, kDimmedAllowance, anchorRegion,
                             area::kVariantDimmed) ||
                searchAnchor(window, area::kHelpNormal, kButtonTolerance, kButtonAllowance, anchorRegion,
                             area::kVariantBoard) ||
                searchAnchor(window, area::kHelpHighlighted, kButtonTolerance, kButtonAllowance, anchorRegion,
                             area::kVariantBoard);
    }
    if (!found) {
        if (!environment_.fittedBrowserWindowValid()) return notFound();
        origin_ = sideIconCentre_;
        variant_ = sideIconSeen_ ? area::kVariantPageIcon : area::kVariantPageCovered;
    }

    if (rebuildHotSpots_) rebuildHotSpots_(origin_);
    areaLocked_ = true;
    search_.setColourTolerance(0);
    return true;
}
