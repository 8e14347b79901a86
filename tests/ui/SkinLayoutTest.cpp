/*
 * Checks the fixed layout of the 227 by 328 skin: the five text slots, scaling for the display's
 * dots per inch, collapsing and expanding the window, the Show Hint enable rule, the embedded
 * button pictures, and the background cut from the skin picture. The helpers are plain functions
 * in the skin namespace that take sizes, scales and states and return new values, so each test
 * calls them directly with literal numbers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "imaging/BitmapOps.h"
#include "ui/SkinLayout.h"

namespace {

// textSlotRects takes the client width and height and returns five regions; slots 0 and 1 are
// measured from the bottom edge, so they move when the height changes.
TEST(SkinLayout, TextSlotsOfTheSkinSizedClientArea) {
    const auto slots = skin::textSlotRects(227, 328);
    EXPECT_EQ(slots[0], (Region{9, 307, 152, 324}));
    EXPECT_EQ(slots[1], (Region{168, 307, 227, 322}));
    EXPECT_EQ(slots[2], (Region{9, 190, 111, 203}));
    EXPECT_EQ(slots[3], (Region{112, 190, 222, 203}));
    EXPECT_EQ(slots[4], (Region{9, 206, 222, 221}));
    // Collapsed (232 rows lower), the status and clock keep their place at the bottom.
    const auto collapsed = skin::textSlotRects(227, 328 - skin::kCollapseOffset);
    // 328 minus the collapse offset puts slot 0's top at 307 - 232 = 75, with its left and right
    // unchanged.
    EXPECT_EQ(collapsed[0], (Region{9, 75, 152, 92}));
}

// Each case gives the sum of the horizontal and vertical dots per inch and the expected scale,
// slot font size and client size. A sum of 192 or less gives 1.0, so a sum of 150 does not shrink
// the skin. At 240 the scale is 1.25, and the width 227 * 1.25 = 283.75 becomes 284.
TEST(SkinLayout, DisplayScalingFollowsTheTextResolution) {
    struct Case {
        std::int32_t dpiSum;
        double scale;
        std::int32_t fontPixels;
        skin::Size client;
    };
    for (const Case& c : {Case{192, 1.0, 13, {227, 328}}, Case{150, 1.0, 13, {227, 328}},
                          Case{240, 1.25, 16, {284, 410}}, Case{288, 1.5, 19, {341, 492}},
                          Case{384, 2.0, 26, {454, 656}}}) {
        SCOPED_TRACE(c.dpiSum);
        const double scale = skin::scaleForDpiSum(c.dpiSum);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        EXPECT_EQ(skin::slotFontPixels(scale), c.fontPixels);
        const skin::Size client{skin::scaled(skin::kSkinWidth, scale), skin::scaled(skin::kSkinHeight, scale)};
        EXPECT_EQ(client, c.client);
        // Every slot is the 96-dpi slot at that scale, within a pixel of rounding.
        const auto unscaled = skin::textSlotRects(skin::kSkinWidth, skin::kSkinHeight);
        const auto slots = skin::textSlotRects(client.width, client.height, scale);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // The scaled slots are computed from the scaled client size and may differ from the
            // exact product by a pixel of rounding, or 1.5 for width and height, where both edges
            // round.
            EXPECT_NEAR(slots[i].left, unscaled[i].left * scale, 1.0) << i;
            EXPECT_NEAR(slots[i].top, unscaled[i].top * scale, 1.0) << i;
            EXPECT_NEAR(slots[i].width(), unscaled[i].width() * scale, 1.5) << i;
            EXPECT_NEAR(slots[i].height(), unscaled[i].height() * scale, 1.5) << i;
        }
    }
    EXPECT_EQ(skin::scaledRegion(skin::kDisplayRect, 1.5), (Region{12, 17, 12 + 318 - 1, 17 + 266 - 1}));
    // (31, 274) * 1.25 = (38.75, 342.5), which the test expects to come out as (39, 343).
    EXPECT_EQ(skin::scaledPoint({31, 274}, 1.25), (Point{39, 343}));
}

// A default CollapseState is expanded. Toggling it gives a 227 by 96 client (328 - 232) and moves
// the four buttons to the places listed in up; toggling again must give back the default state
// exactly.
TEST(SkinLayout, CollapseAndExpandMoveTheButtonsAndTheWindowHeight) {
    const skin::CollapseState expanded;
    const skin::CollapseState collapsed = skin::toggleCollapse(expanded);
    EXPECT_FALSE(collapsed.expanded);
    EXPECT_EQ(collapsed.client, (skin::Size{227, 96}));
    const std::array<skin::ButtonPlace, 4> up{{{skin::kShowHintButton, {30, 9}},
                                               {skin::kPlayHintButton, {31, 42}},
                                               {skin::kAutoPlayButton, {128, 9}},
                                               {skin::kCollapseButton, {128, 42}}}};
    EXPECT_EQ(collapsed.buttons, up);
    EXPECT_EQ(skin::toggleCollapse(collapsed), expanded);
    // A window enlarged for display scaling keeps its width and changes by the scaled offset.
    const skin::CollapseState scaled{true, skin::kButtonPlaces, {341, 492}};
    // With a scaled offset of 232 * 1.5 = 348, the 492-row window shrinks to 144 rows and keeps
    // its width of 341.
    EXPECT_EQ(skin::toggleCollapse(scaled, skin::scaled(skin::kCollapseOffset, 1.5)).client, (skin::Size{341, 144}));
    EXPECT_STREQ(skin::collapseCaption(collapsed.expanded), "Expand");
    EXPECT_STREQ(skin::collapseCaption(expanded.expanded), "Collapse");
}

// showHintEnabled is true only when AutoPlay is off and the window is expanded; the three
// sequences reach that state in different orders.
TEST(SkinLayout, ShowHintNeedsAutoPlayOffAndTheExpandedWindow) {
    // Steps of the user with the Collapse button and AutoPlay, and Show Hint after each.
    struct Step {
        const char* action;
        bool showHint;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{"AutoPlay on", false}, {"Collapse", false}, {"Expand", false}, {"AutoPlay off", true}},
        {{"Collapse", false}, {"AutoPlay on", false}, {"AutoPlay off", false}, {"Expand", true}},
        {{"Collapse", false}, {"Expand", true}},
    };
    for (const auto& steps : sequences) {
        skin::CollapseState window;
        bool autoPlay = false;
        std::string trace;
        for (const Step& step : steps) {
            const std::string action = step.action;
            trace += action + "; ";
            // Collapse and Expand both toggle the state, and any other action sets AutoPlay to
            // whether the action is "AutoPlay on".
            if (action == "Collapse" || action == "Expand") window = skin::toggleCollapse(window);
            else autoPlay = action == "AutoPlay on";
            EXPECT_EQ(skin::showHintEnabled(autoPlay, window.expanded), step.showHint) << trace;
        }
    }
}

// Six picture sets with four states each must give 24 distinct ids, each of them an embedded
// bitmap of exactly button size; the skin picture must match kSkinWidth by kSkinHeight.
TEST(SkinLayout, ButtonPictureSetsAreDistinctAndEmbedded) {
    std::set<int> ids;
    for (const skin::ButtonPictures& set :
         {skin::kAutoPlayIdlePictures, skin::kAutoPlayRunningPictures, skin::kPlayHintPictures,
          skin::kShowHintPictures, skin::kCollapsePictures, skin::kExpandPictures}) {
        for (int id : {set.normal, set.hover, set.pressed, set.disabled}) {
            EXPECT_TRUE(ids.insert(id).second) << id << " used twice";
            const auto picture = LoadResourceBitmap(id);
            ASSERT_TRUE(picture.has_value()) << id;
            EXPECT_EQ(picture->width(), skin::kButtonWidth) << id;
            EXPECT_EQ(picture->height(), skin::kButtonHeight) << id;
        }
    }
    EXPECT_EQ(ids.size(), 24u);
    const auto skinPicture = LoadResourceBitmap(skin::kSkinPicture);
    ASSERT_TRUE(skinPicture.has_value());
    EXPECT_EQ(skinPicture->width(), skin::kSkinWidth);
    EXPECT_EQ(skinPicture->height(), skin::kSkinHeight);
}

TEST(SkinLayout, CollapsedBackgroundStartsAtTheCollapseOffset) {
    // Each pixel stores its own x in the first channel and its y in the second, so a colour read
    // back shows which skin pixel it came from.
    PixelBitmap skinPicture(4, 6);
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 4; ++x) skinPicture.set(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
    const PixelBitmap expanded = skin::skinBackground(skinPicture, 4, 6, 0);
    EXPECT_EQ(expanded, skinPicture);
    // Starting at row 4, collapsed row 0 comes from skin row 4, giving (1, 4, 7), and row 1 from
    // skin row 5.
    const PixelBitmap collapsed = skin::skinBackground(skinPicture, 4, 2, 4);
    EXPECT_EQ(collapsed.at(1, 0), (Bgr{1, 4, 7}));
    EXPECT_EQ(collapsed.at(3, 1), (Bgr{3, 5, 7}));
    // A client area larger than the skin: the rest takes the skin's bottom-right colour.
    const PixelBitmap larger = skin::skinBackground(skinPicture, 6, 8, 0);
    EXPECT_EQ(larger.at(2, 3), (Bgr{2, 3, 7}));
    EXPECT_EQ(larger.at(5, 7), (Bgr{3, 5, 7}));
    // A pixel past the right edge on row 0 also takes the bottom-right colour (3, 5, 7), not the
    // colour of the nearest edge pixel.
    EXPECT_EQ(larger.at(5, 0), (Bgr{3, 5, 7}));
}

}  // namespace
