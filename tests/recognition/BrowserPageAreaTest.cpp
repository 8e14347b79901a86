// The page area of Chromium windows found in their pixels: real Chromium windows captured under
// Xvfb (two sizes, bookmarks bar hidden and shown, the stand-in's web page loaded), the same
// window as it looks maximised, and pictures without a browser's toolbar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "imaging/BitmapOps.h"
#include "imaging/PngCodec.h"
#include "recognition/BrowserPageArea.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"

#ifndef WENDREL_SOURCE_DIR
#error "WENDREL_SOURCE_DIR must name the source directory"
#endif

namespace {

PixelBitmap fixture(const std::string& name) {
    const auto picture = readPngFile(std::string(WENDREL_SOURCE_DIR) + "/tests/recognition/fixtures/" + name);
    EXPECT_TRUE(picture) << name;
    return picture.value_or(PixelBitmap());
}

// The stand-in's first frame in the page: seed 3, browser mode, the page area's size.
PixelBitmap standInFrame() {
    orchal::GameConfig config;
    config.seed = 3;
    config.browserMode = true;
    return orchal::renderScreen(orchal::Game(config), orchal::pageAreaRenderOptions());
}

TEST(BrowserPageArea, FoundInRealChromiumWindows) {
    struct Case {
        const char* file;
        Region page;
    };
    // Chromium 156 without a window manager frame: 1 + 3 pixels of its own frame at the sides and
    // the bottom; the toolbar ends at row 86, with the bookmarks bar at row 120.
    const Case cases[] = {
        {"chromium-900x760.png", {4, 87, 895, 755}},
        {"chromium-870x700.png", {4, 87, 865, 695}},
        {"chromium-900x760-bookmarks.png", {4, 121, 895, 755}},
        {"chromium-870x700-bookmarks.png", {4, 121, 865, 695}},
    };
    const PixelBitmap frame = standInFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PixelBitmap window = fixture(c.file);
        const auto page = findBrowserPageArea(window);
        ASSERT_TRUE(page);
        EXPECT_EQ(*page, c.page);
        // The page's top-left corner is the canvas's: what the page shows there is the frame.
        const std::int32_t w = std::min(page->width(), frame.width());
        const std::int32_t h = std::min(page->height(), frame.height());
        EXPECT_TRUE(CropBitmap(window, {page->left, page->top, page->left + w - 1, page->top + h - 1}) ==
                    CropBitmap(frame, {0, 0, w - 1, h - 1}));
    }
}

TEST(BrowserPageArea, FoundInAMaximisedWindowWithoutFrame) {
    // The same window without its frame: what Chromium draws when maximised.
    const PixelBitmap window = fixture("chromium-900x760.png");
    const PixelBitmap maximised = CropBitmap(window, {4, 1, 895, 755});
    const auto page = findBrowserPageArea(maximised);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, (Region{0, 86, 891, 754}));
}

// Chromium 156 started without --test-type shows a notice under the toolbar, closed by a line of
// its own at row 143 that lies over the page's first row: the page there has a red first row, then
// two blue ones, and the line hides the red one.
TEST(BrowserPageArea, FoundUnderAnInfoBar) {
    const auto page = findBrowserPageArea(fixture("chromium-900x760-infobar.png"));
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, (Region{4, 143, 895, 755}));
}

// The captured window in a theme's frame colour, with a shadow around it that belongs to the
// window (12 pixels at the sides, 6 above, 18 below) over a striped desktop.
TEST(BrowserPageArea, FoundInAThemedFrameWithAShadow) {
    const PixelBitmap captured = fixture("chromium-900x760.png");
    ASSERT_FALSE(captured.empty());
    constexpr std::int32_t kSide = 12, kAbove = 6, kBelow = 18;
    const Bgr border = captured.at(0, 300);
    const Bgr frame = captured.at(1, 300);
    PixelBitmap window(captured.width() + 2 * kSide, captured.height() + kAbove + kBelow);
    for (std::int32_t y = 0; y < window.height(); ++y) {
        for (std::int32_t x = 0; x < window.width(); ++x) {
            const std::int32_t cx = x - kSide, cy = y - kAbove;
            if (captured.contains(cx, cy)) {
                const Bgr p = captured.at(cx, cy);
                window.set(x, y, p == border ? Bgr{0x30, 0x28, 0x28} : p == frame ? Bgr{0x5A, 0x46, 0x3C} : p);
                continue;
            }
            // Darker nearer the window; the desktop's stripes show through.
            const std::int32_t dx = std::max({-cx, cx - captured.width() + 1, 0});
            const std::int32_t dy = std::max({-cy, cy - captured.height() + 1, 0});
            const std::int32_t distance = std::max(dx, dy);
            const auto desktop = static_cast<std::uint8_t>((x + y) % 9 < 4 ? 200 : 120);
            const auto shaded = static_cast<std::uint8_t>(desktop * (kBelow + distance) / (2 * kBelow));
            window.set(x, y, {shaded, shaded, static_cast<std::uint8_t>(shaded / 2)});
        }
    }
    const auto page = findBrowserPageArea(window);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, (Region{kSide + 4, kAbove + 87, kSide + 895, kAbove + 755}));
}

TEST(BrowserPageArea, NotFoundWithoutABrowsersToolbar) {
    orchal::GameConfig config;
    config.browserMode = true;
    const orchal::Game game(config);
    const PixelBitmap window = fixture("chromium-900x760.png");
    const struct {
        const char* name;
        PixelBitmap picture;
    } cases[] = {
        {"the stand-in's own browser-mode window", orchal::renderScreen(game, orchal::browserRenderOptions())},
        {"a window of one colour", PixelBitmap(900, 700, {0x50, 0x48, 0x44})},
        {"the page area alone", CropBitmap(window, {4, 87, 895, 755})},
        {"the toolbar without its last rows", CropBitmap(window, {0, 0, 899, 82})},
        {"an empty picture", PixelBitmap()},
    };
    for (const auto& c : cases) EXPECT_FALSE(findBrowserPageArea(c.picture)) << c.name;
}

}  // namespace
