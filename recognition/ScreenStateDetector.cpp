/*
 * Scans one snapshot for the hot spots of the located variant and builds the screen-state string.
 * rebuildHotSpots places each named region at fixed offsets from the game area origin. scan resets
 * the kept string to dots and runs reference-image searches through runCheck, which marks each hit
 * with 'X'. For the board variant, scan passes that string to the board reader. Matches on the
 * site's pages narrow their own regions, and any marked position whose picture slot is empty has
 * its region captured.
 */
#include "recognition/ScreenStateDetector.h"

#include "recognition/GameAreaLocator.h"

#include <optional>

namespace {

// Tolerances and mismatch allowances (percent) of the checks.
constexpr std::int32_t kSiteTolerance = 55;
constexpr std::int32_t kSiteAllowance = 20;
constexpr std::int32_t kDialogTolerance = 25;
constexpr std::int32_t kDialogAllowance = 10;
constexpr std::int32_t kSeasonTolerance = 35;
constexpr std::int32_t kCaptionTolerance = 75;
constexpr std::int32_t kTriangleTolerance = 45;
constexpr std::int32_t kBoardAllowance = 10;

// Season option (1 spring, 2 winter, 3 autumn, 4 summer): picture and position written.
struct SeasonCheck {
    int image;
    int position;
};
// Indexed by seasonOption - 1, so the order follows the option numbers, not the positions: option
// 2 picks image 228 at kWinter.
constexpr SeasonCheck kSeasons[] = {{227, hotspot::kSpring}, {228, hotspot::kWinter},
                                    {229, hotspot::kAutumn}, {230, hotspot::kSummer}};

// A band 30 pixels high centred on c, reaching left pixels left and right pixels right: c = (500,
// 300) with 90/50 gives {410, 285, 550, 315}.
Region around(Point c, std::int32_t left, std::int32_t right) { return {c.x - left, c.y - 15, c.x + right, c.y + 15}; }
}  // namespace

// The kept string starts all dots, and every region stays unused until rebuildHotSpots gets an
// origin.
ScreenStateDetector::ScreenStateDetector() : kept_(templateState()) { hotSpots_.fill(kUnusedHotSpot); }

void ScreenStateDetector::rebuildHotSpots(Point o) {
    // Clearing first also drops the regions that scan narrows or copies into positions 13, 18 and
    // 22.
    hotSpots_.fill(kUnusedHotSpot);
    const std::int32_t x = o.x;
    const std::int32_t y = o.y;
    hotSpots_[13] = {x - 553, y + 290, x - 235, y + 511};
    hotSpots_[14] = {x + 433, y - 216, x + 589, y - 166};
    hotSpots_[15] = {x + 306, y - 105, x + 467, y - 54};
    hotSpots_[16] = {x + 416, y - 243, x + 558, y - 199};
    hotSpots_[17] = {x + 317, y - 213, x + 475, y - 162};
    hotSpots_[18] = {x - 609, y - 60, x - 183, y + 183};
    hotSpots_[20] = {x + 148, y - 216, x + 305, y - 168};
    hotSpots_[21] = {x + 318, y - 208, x + 473, y - 160};
    hotSpots_[23] = {x + 587, y - 74, x + 666, y - 38};
    hotSpots_[24] = {x + 6, y - 23, x + 117, y + 12};
    hotSpots_[29] = {x + 436, y - 20, x + 471, y + 18};
    // Positions 30 to 33 share one region, since a scan checks at most one season option.
    for (int season = hotspot::kSummer; season <= hotspot::kAutumn; ++season) {
        hotSpots_[season] = {x + 484, y - 104, x + 512, y - 76};
    }
    hotSpots_[35] = {x + 103, y + 15, x + 258, y + 21};
    hotSpots_[36] = {x + 274, y - 20, x + 309, y + 16};
}

Region ScreenStateDetector::gameHotSpotArea(Point origin) {
    // A throwaway table, so this instance's regions are not touched.
    ScreenStateDetector table;
    table.rebuildHotSpots(origin);
    std::optional<Region> area;
    for (int position = 0; position < kHotSpotCount; ++position) {
        const Region& spot = table.hotSpots_[position];
        if (spot == kUnusedHotSpot || position == hotspot::kSiteContinue || position == hotspot::kSiteBackToGame) continue;
        // Every named region has a nonzero width, so none equals kUnusedHotSpot and area is always
        // set by the end of the loop.
        area = area ? boundingRegion(*area, spot) : spot;
    }
    return *area;
}

int ScreenStateDetector::runCheck(int position, std::initializer_list<int> images, std::int32_t tolerance,
                                  std::int32_t allowance, WindowHandle window, ScreenSearch& search, Point& centre) {
    int index = 0;
    int found = -1;
    for (int image : images) {
        // Tolerance is set before each image and put back to 0 after it, as ScreenSearch asks of
        // callers.
        search.setColourTolerance(tolerance);
        const bool hit = search.findResourceInRegion(window, image, hotSpots_[position], allowance, centre);
        search.setColourTolerance(0);
        if (hit) {
            found = index;
            break;
        }
        ++index;
    }
    // Only a hit writes; a miss never clears a mark, and centre keeps the hit's coordinates.
    if (found >= 0) kept_[position] = 'X';
    return found;
}

std::string ScreenStateDetector::scan(std::int32_t variant, std::int32_t seasonOption, WindowHandle window,
                                      ScreenSearch& search, BoardAccess& board) {
    // Reset each scan, so a mark means the image was seen in this snapshot.
    kept_ = templateState();
    Point centre;

    if (variant == area::kVariantBoard) {
        // Option 0, or any value outside 1 to 4, skips the season check.
        if (seasonOption >= 1 && seasonOption <= 4) {
            const SeasonCheck& season = kSeasons[seasonOption - 1];
            runCheck(season.position, {season.image}, kSeasonTolerance, kBoardAllowance, window, search, centre);
        }
        runCheck(hotspot::kOrangeBottom, {222, 223}, kDialogTolerance, kDialogAllowance, window, search, centre);
        runCheck(hotspot::kHint, {209, 210}, kCaptionTolerance, kBoardAllowance, window, search, centre);
        runCheck(hotspot::kNewGame, {218, 219}, kCaptionTolerance, kBoardAllowance, window, search, centre);
        runCheck(hotspot::kThreeSlots, {175}, kTriangleTolerance, kBoardAllowance, window, search, centre);
        runCheck(hotspot::kSingleSlot, {173}, kTriangleTolerance, kBoardAllowance, window, search, centre);
        // The two-slot position has no image of its own: it is marked when neither the three-slot
        // nor the single-slot triangle is found.
        if (kept_[hotspot::kThreeSlots] != 'X' && kept_[hotspot::kSingleSlot] != 'X') kept_[hotspot::kTwoSlots] = 'X';
        board.clearReadBoard();
        // Read after the slot checks, because the string selects the slot row.
        board.readBoard(kept_);
    } else {
        // Every other variant leaves the read board empty.
        board.clearReadBoard();
    }

    if (variant == area::kVariantPageCovered) {
        if (runCheck(hotspot::kSiteContinue, {987, 986}, kSiteTolerance, kSiteAllowance, window, search, centre) >= 0) {
            // Narrowed to the match, with the picture emptied so the loop below captures the new
            // region.
            hotSpots_[hotspot::kSiteContinue] = around(centre, 70, 70);
            pictures_[hotspot::kSiteContinue] = PixelBitmap();
        }
        const int back = runCheck(hotspot::kSiteBackToGame, {991, 992, 989, 990}, kSiteTolerance, kSiteAllowance,
                                  window, search, centre);
        if (back >= 0) {
            // 991/992 show the end of CONTINUE GAME, 989/990 the middle of BACK TO GAME.
            hotSpots_[hotspot::kSiteBackToGame] = back < 2 ? around(centre, 90, 50) : around(centre, 70, 70);
            pictures_[hotspot::kSiteBackToGame] = PixelBitmap();
        }
    }

    if (variant == area::kVariantDimmed) {
        runCheck(hotspot::kWideYellow, {225, 226}, kDialogTolerance, kDialogAllowance, window, search, centre);
        runCheck(hotspot::kOrangeDialog, {167, 201}, kDialogTolerance, kDialogAllowance, window, search, centre);
        runCheck(hotspot::kYellow, {184, 204}, kDialogTolerance, kDialogAllowance, window, search, centre);
        // The first region is tried with 216/217; on a miss, position 22 takes the second region
        // and images 220/221.
        hotSpots_[hotspot::kPlayAgain] = hotSpots_[hotspot::kPlayAgainFirst];
        if (runCheck(hotspot::kPlayAgain, {216, 217}, kDialogTolerance, kDialogAllowance, window, search, centre) < 0) {
            hotSpots_[hotspot::kPlayAgain] = hotSpots_[hotspot::kPlayAgainSecond];
            runCheck(hotspot::kPlayAgain, {220, 221}, kDialogTolerance, kDialogAllowance, window, search, centre);
        }
    }

    // Only positions marked in this scan with an empty slot are captured; earlier pictures are
    // kept.
    for (int position = 0; position < kHotSpotCount; ++position) {
        if (kept_[position] != 'X' || !pictures_[position].empty()) continue;
        PixelBitmap picture;
        if (search.captureRegion(window, hotSpots_[position], picture)) pictures_[position] = std::move(picture);
    }
    return kept_;
}
