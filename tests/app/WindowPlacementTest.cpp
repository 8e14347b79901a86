#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// A window of the program's size (233 x 353 outer) and a game's play area on a 1024 x 768 screen.
TEST(WindowPlacement, TheNearestFreePlaceBesideBelowOrAboveTheGame) {
    const Region work{0, 0, 1023, 767};
    struct Case {
        const char* name;
        Region window;
        Region playArea;
        std::optional<Point> place;
    };
    const Case cases[] = {
        // The game at the top left, the window opened over its board: right of the play area.
        {"right of the game", {783, 8, 1015, 360}, {20, 40, 700, 600}, Point{709, 8}},
        // Nearer to the left edge of the play area than to its right one.
        {"left of the game", {300, 100, 532, 452}, {400, 40, 1000, 600}, Point{159, 100}},
        // No room beside a wide game: below it, the window's column kept.
        {"below the game", {300, 100, 532, 452}, {20, 10, 1000, 400}, Point{300, 409}},
        // No room beside or below: above it.
        {"above the game", {300, 400, 532, 752}, {20, 380, 1000, 767}, Point{300, 19}},
        // A window hanging off the work area comes back inside it.
        {"inside the work area", {900, 600, 1132, 952}, {20, 40, 700, 600}, Point{709, 415}},
        // The game fills the screen: no place.
        {"no place", {300, 100, 532, 452}, {0, 0, 1023, 767}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Point> place = placeOffGame(c.window, c.playArea, work);
        EXPECT_EQ(place, c.place);
        if (place) {
            const Region placed{place->x, place->y, place->x + c.window.width() - 1, place->y + c.window.height() - 1};
            EXPECT_FALSE(regionsOverlap(placed, c.playArea));
            EXPECT_TRUE(regionContains(work, placed));
        }
    }
}

}  // namespace
