#pragma once
// The main window's fixed look: its title, the skin, the text-slot rectangles, the
// picture buttons with their picture sets and places, the collapse offset and display scaling.
// Pure data and arithmetic, shared by the window and its tests.

#include <array>
#include <cstdint>

#include "imaging/PixelBitmap.h"
#include "util/Geometry.h"

namespace skin {

inline constexpr const char* kProgramName = "Orvane Wendrel";
inline constexpr const char* kWindowTitle = "Orvane Wendrel 4.4 - Lumora version";

// Picture resources of the main window.
inline constexpr int kSkinPicture = 156;         // 227 x 328, the whole client area
inline constexpr int kAppIcon = 128;
inline constexpr int kPlayIcon = 133;            // options dialog: play the sound
inline constexpr int kBrowseIcon = 134;          // options dialog: choose the sound file
inline constexpr std::int32_t kSkinWidth = 227;
inline constexpr std::int32_t kSkinHeight = 328;

// Row of the skin shown at the top while the window is collapsed, and the height it loses.
inline constexpr std::int32_t kCollapseOffset = 232;

// Command identifiers of the four buttons.
inline constexpr int kAutoPlayButton = 1003;
inline constexpr int kShowHintButton = 1004;
inline constexpr int kPlayHintButton = 1005;
inline constexpr int kCollapseButton = 1006;

inline constexpr std::int32_t kButtonWidth = 71;
inline constexpr std::int32_t kButtonHeight = 30;

// Pictures of a button in the order normal, hover, pressed, disabled.
struct ButtonPictures {
    int normal;
    int hover;
    int pressed;
    int disabled;
    friend bool operator==(const ButtonPictures&, const ButtonPictures&) = default;
};

inline constexpr ButtonPictures kAutoPlayIdlePictures{150, 151, 152, 164};     // "Autoplay"
inline constexpr ButtonPictures kAutoPlayRunningPictures{153, 154, 155, 159};  // "Stop"
inline constexpr ButtonPictures kPlayHintPictures{144, 145, 146, 162};
inline constexpr ButtonPictures kShowHintPictures{147, 148, 149, 163};
inline constexpr ButtonPictures kCollapsePictures{138, 139, 140, 160};         // "Collapse"
inline constexpr ButtonPictures kExpandPictures{141, 142, 143, 161};           // "Expand"

// Where each button sits in the expanded window's client area (top-left corner).
struct ButtonPlace {
    int id;
    Point topLeft;
    friend bool operator==(const ButtonPlace&, const ButtonPlace&) = default;
};
inline constexpr std::array<ButtonPlace, 4> kButtonPlaces{{
    {kShowHintButton, {30, 241}},
    {kPlayHintButton, {31, 274}},
    {kAutoPlayButton, {128, 241}},
    {kCollapseButton, {128, 274}},
}};

// Show Hint is enabled only while AutoPlay is off and the window is expanded.
constexpr bool showHintEnabled(bool autoPlayOn, bool expanded) { return !autoPlayOn && expanded; }

// The caption of the Collapse button: what pressing it does.
constexpr const char* collapseCaption(bool expanded) { return expanded ? "Collapse" : "Expand"; }

// The board display's place in the client area.
inline constexpr Region kDisplayRect{8, 11, 8 + 212 - 1, 11 + 177 - 1};

// Pixel height of the text slots' font at 96 pixels per inch.
inline constexpr std::int32_t kSlotFontPixels = 13;

inline constexpr int kTextSlotCount = 5;

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The window as Collapse/Expand sees it: expanded or not, the buttons' top-left corners and the
// client area's size.
struct CollapseState {
    bool expanded = true;
    std::array<ButtonPlace, 4> buttons = kButtonPlaces;
    Size client{kSkinWidth, kSkinHeight};
    friend bool operator==(const CollapseState&, const CollapseState&) = default;
};

// Collapse (when expanded) or Expand: the four buttons move up (down) by the collapse offset and
// the window loses (regains) that much height; its width stays.
CollapseState toggleCollapse(const CollapseState& now, std::int32_t collapseOffset = kCollapseOffset);

// Display scaling. The desktop's text resolution (Xft.dpi) sets how large the slots' text is
// drawn; the whole client area (skin, buttons, board display, text slots and their font) grows by
// the same factor, resolution / 96 and never below 1, so that every text keeps its room and
// nothing moves off the skin's frames.
double scaleForDpiSum(std::int32_t dpiSum);
// A length at that scale, rounded.
std::int32_t scaled(std::int32_t length, double scale);
// A point or a rectangle at that scale: corners and sizes scaled, rounded.
Point scaledPoint(Point point, double scale);
Region scaledRegion(const Region& region, double scale);
// The slot font's pixel height at that scale, rounded down so that a text never grows more than
// its slot.
std::int32_t slotFontPixels(double scale);

// The five text-slot rectangles (inclusive edges) of a client area of width x height at that
// scale: their offsets from the client area's edges scale with it.
std::array<Region, kTextSlotCount> textSlotRects(std::int32_t width, std::int32_t height, double scale = 1.0);

// The skin as a window of width x height shows it: the skin's pixels from row 0 (expanded) or
// from the collapse offset (collapsed), copied to (0, 0); pixels beyond the skin keep the skin's
// bottom-right colour.
PixelBitmap skinBackground(const PixelBitmap& skin, std::int32_t width, std::int32_t height, std::int32_t fromRow);

}  // namespace skin
