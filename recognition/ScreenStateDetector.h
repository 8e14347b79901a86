#pragma once
// The screen-state string: 40 positions, 'X' where a hot spot's reference image was seen in
// the latest snapshot. Holds the hot-spot region table, the kept string of the last full scan
// and the hot-spot pictures that the board display shows.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "imaging/PixelBitmap.h"
#include "recognition/ScreenSearch.h"
#include "util/Geometry.h"

inline constexpr int kHotSpotCount = 40;
using HotSpotTable = std::array<Region, kHotSpotCount>;

// Positions of the screen-state string with a meaning of their own.
namespace hotspot {
inline constexpr int kSiteContinue = 13;
inline constexpr int kWideYellow = 14;
inline constexpr int kOrangeBottom = 15;
inline constexpr int kPlayAgainSecond = 16;
inline constexpr int kPlayAgainFirst = 17;
inline constexpr int kSiteBackToGame = 18;
inline constexpr int kYellow = 20;
inline constexpr int kOrangeDialog = 21;
inline constexpr int kPlayAgain = 22;
inline constexpr int kHint = 23;
inline constexpr int kNewGame = 24;
inline constexpr int kSingleSlot = 29;
inline constexpr int kSummer = 30;
inline constexpr int kSpring = 31;
inline constexpr int kWinter = 32;
inline constexpr int kAutumn = 33;
inline constexpr int kTwoSlots = 35;
inline constexpr int kThreeSlots = 36;
}  // namespace hotspot

// The read board that a scan of the running game refreshes.
class BoardAccess {
public:
    virtual ~BoardAccess() = default;
    virtual void clearReadBoard() = 0;
    // Reads tiles, holding slots and hint marks from the snapshot; `state` selects the slot row.
    virtual void readBoard(const std::string& state) = 0;
};

class ScreenStateDetector {
public:
    ScreenStateDetector();

    static std::string templateState() { return std::string(kHotSpotCount, '.'); }

    // The entry of a hot spot that this origin's table does not use.
    static constexpr Region kUnusedHotSpot{0, 10, 0, 10};

    // Every entry to kUnusedHotSpot, then the named ones from the origin.
    void rebuildHotSpots(Point origin);
    // The region around `origin` that holds every hot spot of the game's own screens (all but the
    // two of the site's pages, which only the covered-page variant reads).
    static Region gameHotSpotArea(Point origin);

    // One full scan of the current snapshot for the located variant (steps after the location
    // and the mouse-button test). `seasonOption` is "End game in a season" (0 none, 1 to 4).
    std::string scan(std::int32_t variant, std::int32_t seasonOption, WindowHandle window, ScreenSearch& search,
                     BoardAccess& board);

    const std::string& keptState() const { return kept_; }
    const HotSpotTable& hotSpots() const { return hotSpots_; }
    // Empty bitmap = slot not yet filled.
    const std::array<PixelBitmap, kHotSpotCount>& pictures() const { return pictures_; }

private:
    // Tries the images in order in the position's region; returns the index of the image found or -1.
    int runCheck(int position, std::initializer_list<int> images, std::int32_t tolerance, std::int32_t allowance,
                 WindowHandle window, ScreenSearch& search, Point& centre);

    std::string kept_;
    HotSpotTable hotSpots_{};
    std::array<PixelBitmap, kHotSpotCount> pictures_{};
};
