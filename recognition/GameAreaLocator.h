#pragma once
// Finds where in the game window the game is drawn: the game area origin and the variant that
// tells which screen family is showing. The help button (three looks) fixes the origin; the
// site's home icon stands in for it on pages that cover the game.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "imaging/ScreenSource.h"
#include "recognition/ScreenSearch.h"

// What location needs of window discovery and the platform.
class LocatorEnvironment {
public:
    virtual ~LocatorEnvironment() = default;

    virtual bool primaryButtonDown() = 0;
    // Window discovery; on success gameWindow() is the chosen window.
    virtual bool findGameWindow() = 0;
    virtual WindowHandle gameWindow() const = 0;
    // The game window is a browser window that shows another tab than the game's.
    virtual bool gameTabHidden() = 0;
    // Nothing when the window does not exist (any more).
    virtual std::optional<ScreenRect> windowRect(WindowHandle window) = 0;
    // Zoom reset and page-area fitting of the chosen window. A change of window must call
    // GameAreaLocator::onGameWindowChanged; fitting reads GameAreaLocator::sideIconSeen.
    virtual void prepareGameWindow() = 0;
    // The browser window whose page area was fitted is still a valid window.
    virtual bool fittedBrowserWindowValid() = 0;
    virtual void clearFittedBrowserWindow() = 0;
};

namespace area {
inline constexpr int kVariantDimmed = 1;
inline constexpr int kVariantBoard = 3;
inline constexpr int kVariantPageIcon = 7;
inline constexpr int kVariantPageCovered = 8;

inline constexpr int kHelpNormal = 157;
inline constexpr int kHelpHighlighted = 193;
inline constexpr int kHelpDimmed = 215;
inline constexpr int kHomeIcon = 988;

// Origin relative to the help button's centre.
inline constexpr std::int32_t kOriginFromAnchorX = -745;
inline constexpr std::int32_t kOriginFromAnchorY = 110;
// Half the side of the tracking box around the last anchor centre (51 x 51).
inline constexpr std::int32_t kTrackingHalfBox = 25;
// Ticks of the region counter; the search over the whole window runs when it reaches
// kWindowSearchTick.
inline constexpr std::int32_t kCounterWrap = 7;
inline constexpr std::int32_t kWindowSearchTick = 4;
inline constexpr std::int32_t kCounterTracking = 7;

// Scales other than 100 % at which a browser on a scaled desktop draws the game, in percent.
inline constexpr std::int32_t kDrawnScales[] = {125, 150, 200};
}  // namespace area

class GameAreaLocator {
public:
    // `rebuildHotSpots` runs after every successful location with the new origin. `readArea`, when
    // given, is the region around an origin that the reading after a location looks at; with it a
    // tracking location copies only that area, the home-icon strip and the tracking box, and a
    // tracking location whose pixels are those of the previous one keeps its result without
    // searching.
    GameAreaLocator(LocatorEnvironment& environment, ScreenSearch& search,
                    std::function<void(Point origin)> rebuildHotSpots,
                    std::function<Region(Point origin)> readArea = {});

    // True when a game area origin is known after the call.
    bool locateGameArea();

    Point origin() const { return origin_; }
    void clearOrigin() {
        origin_ = {};
        trackedSerial_.reset();
    }
    std::int32_t variant() const { return variant_; }
    bool areaLocked() const { return areaLocked_; }
    bool sideIconSeen() const { return sideIconSeen_; }
    Point anchorCentre() const { return anchorCentre_; }
    Point sideIconCentre() const { return sideIconCentre_; }
    std::int32_t regionCounter() const { return regionCounter_; }
    // While no game area is found: the scale (one of area::kDrawnScales) at which the latest
    // search over the whole window saw the help button; 0 when it saw none. The game drawn at
    // another scale than 100 % is not read.
    std::int32_t drawnScale() const { return drawnScale_; }

    // What a tracking location in a window `windowWidth` pixels wide copies (with a read area):
    // the home-icon strips at the window's right edge and beside the game, and the tracking box
    // together with the read area around the origin, widened by the distance the anchor may move
    // within the box.
    std::vector<Region> trackedParts(std::int32_t windowWidth) const;

    // Window discovery chose another window: its icon and lock no longer apply.
    void onGameWindowChanged() {
        sideIconSeen_ = false;
        iconSeenInWindow_ = false;
        areaLocked_ = false;
        drawnScale_ = 0;
        trackedSerial_.reset();
    }

private:
    bool notFound();
    bool anchorKnown() const { return anchorCentre_.x != 0 || anchorCentre_.y != 0; }
    // The home-icon search and, when `searchForAnchor`, the three anchor searches, on the snapshot.
    bool searchSnapshot(WindowHandle window, std::int32_t w, bool searchForAnchor, const Region& anchorRegion);
    bool searchAnchor(WindowHandle window, int resourceId, std::int32_t tolerance, std::int32_t allowance,
                      const Region& region, int variant);
    // The first of area::kDrawnScales at which the help button (normal or dimmed) shows in
    // `region`; 0 when none.
    std::int32_t searchDrawnScale(WindowHandle window, const Region& region);

    LocatorEnvironment& environment_;
    ScreenSearch& search_;
    std::function<void(Point)> rebuildHotSpots_;
    std::function<Region(Point)> readArea_;

    Point origin_{};
    Point anchorCentre_{};
    Point sideIconCentre_{};
    bool sideIconSeen_ = false;
    bool iconSeenInWindow_ = false;  // the home icon was found since the game window was chosen
    std::int32_t variant_ = 0;
    bool areaLocked_ = false;
    std::int32_t regionCounter_ = 0;
    std::int32_t drawnScale_ = 0;
    ScreenRect previousWindowRect_{};
    // The snapshot serial of the latest location that tracked the anchor on a partial snapshot.
    std::optional<std::uint64_t> trackedSerial_;
};
