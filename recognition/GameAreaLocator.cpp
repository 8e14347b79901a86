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
// The help button drawn scaled and smoothed by a browser, against the reference scaled alike. In
// Chromium at device scale factors 1.25, 1.5 and 2, at this tolerance, the button at its scale
// needed an allowance of 5, 1 and 0 %, at the two other scales (or at 100 %) 26 % or more.
constexpr std::int32_t kScaledTolerance = 50;
constexpr std::int32_t kScaledAllowance = 12;

Region homeStrip(std::int32_t w) { return {w - kHomeStripWidth, kHomeStripTop, w, kHomeStripBottom}; }
// The same strip where the game's page puts it beside the game, whatever the window's size: its
// place in a fitted window relative to the help button's centre (the page 848 pixels wide, the
// button at page (775, 462), the icon at page (830, 150)).
Region gameSideStrip(Point anchor) { return {anchor.x + 17, anchor.y - 479, anchor.x + 77, anchor.y - 174}; }
Region trackingBox(Point anchor) {
    return {anchor.x - area::kTrackingHalfBox, anchor.y - area::kTrackingHalfBox, anchor.x + area::kTrackingHalfBox,
            anchor.y + area::kTrackingHalfBox};
}
}  // namespace

GameAreaLocator::GameAreaLocator(LocatorEnvironment& environment, ScreenSearch& search,
                                 std::function<void(Point origin)> rebuildHotSpots,
                                 std::function<Region(Point origin)> readArea)
    : environment_(environment),
      search_(search),
      rebuildHotSpots_(std::move(rebuildHotSpots)),
      readArea_(std::move(readArea)) {}

bool GameAreaLocator::notFound() {
    origin_ = {};
    areaLocked_ = false;
    trackedSerial_.reset();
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
        iconSeenInWindow_ = false;
        areaLocked_ = false;
        drawnScale_ = 0;
        origin_ = {};
        return false;
    }
    if (environment_.gameTabHidden()) {
        // Nothing of the game shows until its tab is shown again; the window is kept.
        sideIconSeen_ = false;
        return notFound();
    }
    const WindowHandle window = environment_.gameWindow();
    const std::optional<ScreenRect> frame = environment_.windowRect(window);
    if (!frame) {
        // The window vanished right after discovery: nothing can be read in it.
        sideIconSeen_ = false;
        return notFound();
    }
    const ScreenRect& outer = *frame;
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
    const bool tracking = areaLocked_ && variant_ != area::kVariantPageIcon && variant_ != area::kVariantPageCovered;
    if (tracking) {
        anchorRegion = trackingBox(anchorCentre_);
        regionCounter_ = area::kCounterTracking;
        searchForAnchor = true;
    } else if (regionCounter_ == area::kWindowSearchTick) {
        // The game may lie anywhere in a window of any size.
        anchorRegion = {0, 0, w, h};
        searchForAnchor = true;
    }

    // While tracking, only what this location and the reading after it look at is copied: the
    // read area may move with the anchor by up to the tracking box's half side.
    const bool partial = tracking && readArea_;
    const bool snapped =
        partial ? search_.refreshSnapshot(window, outer, trackedParts(w)) : search_.takeSnapshot(window);
    if (!snapped) {
        // No pixels of the window: nothing found on this tick.
        sideIconSeen_ = false;
        return notFound();
    }
    if (partial && trackedSerial_ == search_.snapshotSerial()) {
        // The pixels are those of the previous location, which found the anchor where this one
        // looks for it: the same searches would give the same result, which stands.
        return true;
    }
    trackedSerial_.reset();

    const Point iconBefore = sideIconCentre_;
    bool found = searchSnapshot(window, w, searchForAnchor, anchorRegion);
    if (partial && !found) {
        // The fallback and the reading after it look outside the copied parts: the location
        // starts again on a whole snapshot.
        sideIconCentre_ = iconBefore;
        if (!search_.takeSnapshot(window)) {
            sideIconSeen_ = false;
            return notFound();
        }
        found = searchSnapshot(window, w, searchForAnchor, anchorRegion);
    }
    if (!found) {
        // The site's pages stand in for the game in a fitted browser window, and in any window
        // where the site's home icon has shown since it was chosen.
        if (!environment_.fittedBrowserWindowValid() && !iconSeenInWindow_) {
            // Nothing at 100 % in the whole window: the help button is looked for as a browser on
            // a scaled desktop draws it, so that the scale can be told.
            if (regionCounter_ == area::kWindowSearchTick) drawnScale_ = searchDrawnScale(window, {0, 0, w, h});
            return notFound();
        }
        origin_ = sideIconCentre_;
        variant_ = sideIconSeen_ ? area::kVariantPageIcon : area::kVariantPageCovered;
    }
    if (partial && found) trackedSerial_ = search_.snapshotSerial();

    if (rebuildHotSpots_) rebuildHotSpots_(origin_);
    areaLocked_ = true;
    drawnScale_ = 0;
    search_.setColourTolerance(0);
    return true;
}

bool GameAreaLocator::searchSnapshot(WindowHandle window, std::int32_t w, bool searchForAnchor,
                                     const Region& anchorRegion) {
    search_.setColourTolerance(kHomeTolerance);
    Point icon = sideIconCentre_;
    sideIconSeen_ = search_.findResourceInRegion(window, area::kHomeIcon, homeStrip(w), kHomeAllowance, icon);
    // Where the page is wider than the game, the icon stays beside the game.
    if (!sideIconSeen_ && anchorKnown()) {
        sideIconSeen_ =
            search_.findResourceInRegion(window, area::kHomeIcon, gameSideStrip(anchorCentre_), kHomeAllowance, icon);
    }
    if (sideIconSeen_) {
        sideIconCentre_ = icon;
        iconSeenInWindow_ = true;
    }
    if (!searchForAnchor) return false;
    // Dimmed before normal before highlighted, each over the whole region.
    return searchAnchor(window, area::kHelpDimmed, kDimmedTolerance, kDimmedAllowance, anchorRegion,
                        area::kVariantDimmed) ||
           searchAnchor(window, area::kHelpNormal, kButtonTolerance, kButtonAllowance, anchorRegion,
                        area::kVariantBoard) ||
           searchAnchor(window, area::kHelpHighlighted, kButtonTolerance, kButtonAllowance, anchorRegion,
                        area::kVariantBoard);
}

std::int32_t GameAreaLocator::searchDrawnScale(WindowHandle window, const Region& region) {
    search_.setColourTolerance(kScaledTolerance);
    const auto seenAt = [&](std::int32_t percent) {
        Point centre;
        return search_.findScaledResourceInRegion(window, area::kHelpNormal, percent, region, kScaledAllowance, centre) ||
               search_.findScaledResourceInRegion(window, area::kHelpDimmed, percent, region, kScaledAllowance, centre);
    };
    std::int32_t seen = 0;
    for (const std::int32_t percent : area::kDrawnScales) {
        if (seenAt(percent)) {
            seen = percent;
            break;
        }
    }
    search_.setColourTolerance(0);
    return seen;
}

std::vector<Region> GameAreaLocator::trackedParts(std::int32_t windowWidth) const {
    if (!readArea_) return {};
    const Point origin{anchorCentre_.x + area::kOriginFromAnchorX, anchorCentre_.y + area::kOriginFromAnchorY};
    return {homeStrip(windowWidth), gameSideStrip(anchorCentre_),
            boundingRegion(trackingBox(anchorCentre_), growRegion(readArea_(origin), area::kTrackingHalfBox))};
}
