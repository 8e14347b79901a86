// When a reading of the game may be acted on after clicks: once it shows their effect (a move's
// tiles off the board, any change after a button), settled when it had to be waited for, or once
// the clicks have shown no change for the limit.

#include <gtest/gtest.h>

#include "recognition/ClickEffectWatch.h"

namespace {

// Tiles are placed by screen position; `held` marks a tile taken into a slot, as in the picture
// between a move's two clicks.
Tile at(std::int32_t x, std::int32_t y, std::int32_t layer = 0, bool held = false) {
    Tile t;
    t.x = x;
    t.y = y;
    t.layer = layer;
    t.held = held;
    return t;
}

// The baseline state string for every picture; the button test changes one character of a copy to
// get a picture with a different state.
const std::string kBoard(40, '.');

// Pictures default to the baseline state and no hint points, so each test varies only what it
// checks.
GamePicture picture(const Board& board, const std::string& state = kBoard, std::vector<Point> hints = {}) {
    return GamePicture::of(state, board, hints);
}

TEST(ClickEffectWatch, NothingClickedIsReadyAtOnce) {
    ClickEffectWatch watch;
    EXPECT_TRUE(watch.ready(picture({at(100, 100)}), 0));
    EXPECT_FALSE(watch.waiting());
}

// Trace: clicks at 1000 on (100, 100) and (200, 100). At 1300 both tiles remain and at 1400 only
// the first has left, so the watch keeps waiting. At 1500 both are gone, but earlier readings had
// to be waited through, so the same picture must be seen once more, at 1600.
TEST(ClickEffectWatch, AMoveWaitsUntilBothTilesLeftTheBoardAndTheReadingSettled) {
    const Board before{at(100, 100), at(200, 100), at(300, 100)};
    // The first tile in a slot and the second still on the board: the picture between the clicks.
    const Board between{at(400, 500, 0, true), at(200, 100), at(300, 100)};
    const Board after{at(300, 100), at(288, 87, 1)};
    ClickEffectWatch watch;
    watch.clicked(picture(before), {{100, 100}, {200, 100}}, 1000);
    EXPECT_FALSE(watch.ready(picture(before), 1300));
    EXPECT_FALSE(watch.ready(picture(between), 1400));
    EXPECT_FALSE(watch.ready(picture(after), 1500)) << "first seen after a wait: not settled yet";
    EXPECT_TRUE(watch.ready(picture(after), 1600));
    EXPECT_FALSE(watch.waiting());
}

// The first reading after the click already lacks the clicked tile, so no repeat reading is needed
// to settle it.
TEST(ClickEffectWatch, AMoveWhoseEffectShowsAtTheFirstReadingIsReadyAtOnce) {
    ClickEffectWatch watch;
    watch.clicked(picture({at(100, 100), at(300, 100)}), {{100, 100}}, 1000);
    EXPECT_TRUE(watch.ready(picture({at(400, 500, 0, true), at(300, 100)}), 1301));
}

// Clicks with no tile points count as a button: any difference of state, hint points, tile
// positions or layers is an effect. Each case shows the unchanged picture at 301, so the change at
// 401 came after a wait and counts only when repeated at 501.
TEST(ClickEffectWatch, AButtonWaitsForAnyChangeOfThePicture) {
    std::string dialog = kBoard;
    dialog[22] = 'X';
    const Board board{at(100, 100), at(200, 100)};
    struct Case {
        const char* name;
        GamePicture after;
    };
    const Case cases[] = {
        {"the dialog closed", picture(board, kBoard)},
        {"hint marks shown", picture(board, dialog, {{100, 100}})},
        {"a tile moved", picture({at(100, 100), at(240, 100)}, dialog)},
        {"a tile on another layer", picture({at(100, 100, 1), at(200, 100)}, dialog)},
    };
    for (const Case& c : cases) {
        ClickEffectWatch watch;
        watch.clicked(picture(board, dialog), {}, 0);
        EXPECT_FALSE(watch.ready(picture(board, dialog), 301)) << c.name;
        EXPECT_FALSE(watch.ready(c.after, 401)) << c.name;
        EXPECT_TRUE(watch.ready(c.after, 501)) << c.name;
    }
}

// The unchanged picture keeps waiting until exactly kLimitMs after the clicks, measured from a
// start near the top of the 32-bit counter.
TEST(ClickEffectWatch, APictureThatKeepsChangingOrNeverChangesCountsAfterTheLimit) {
    const Board before{at(100, 100), at(200, 100)};
    ClickEffectWatch watch;
    watch.clicked(picture(before), {{100, 100}, {200, 100}}, 0xFFFFFF00u);  // across the counter's wrap
    EXPECT_FALSE(watch.ready(picture(before), 0xFFFFFF00u + ClickEffectWatch::kLimitMs - 1));
    EXPECT_TRUE(watch.ready(picture(before), 0xFFFFFF00u + ClickEffectWatch::kLimitMs));

    watch.clicked(picture(before), {}, 0);
    EXPECT_FALSE(watch.ready(picture(before), 50));
    // Each reading moves the second tile by t pixels, so no two readings in a row match and the
    // picture never settles, yet it counts once kLimitMs has passed.
    for (std::uint32_t t = 100; t < ClickEffectWatch::kLimitMs; t += 100)
        EXPECT_FALSE(watch.ready(picture({at(100, 100), at(200 + static_cast<std::int32_t>(t), 100)}), t)) << t;
    EXPECT_TRUE(watch.ready(picture({at(100, 100), at(9, 9)}), ClickEffectWatch::kLimitMs));
}

// Clicks at 400 restart the watch: the reading at 700 is the first since them and already lacks
// (200, 100), so it is ready although the first clicks' effect never showed.
TEST(ClickEffectWatch, NewClicksReplaceTheOldOnesAndTheirWait) {
    const Board first{at(100, 100), at(200, 100)};
    const Board second{at(200, 100)};
    ClickEffectWatch watch;
    watch.clicked(picture(first), {{100, 100}}, 0);
    EXPECT_FALSE(watch.ready(picture(first), 300));
    watch.clicked(picture(second), {{200, 100}}, 400);
    EXPECT_TRUE(watch.ready(picture({}), 700)) << "the new clicks' effect, shown at their first reading";
}

}  // namespace
