// Game area location and screen-state detection on the stand-in game's screens, inside a
// browser window of the in-memory desktop: every shown button, dialog, slot row and season is
// flagged, and nothing else.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "demo/OrchalWindowContent.h"
#include "platform/EventPump.h"
#include "platform/memory/MemoryDesktop.h"
#include "recognition/GameScreen.h"
#include "settings/Settings.h"
#include "sim/OrchalReferences.h"
#include "sim/OrchalRender.h"
#include "solver/Engine.h"
#include "util/Random.h"

namespace {

constexpr ScreenRect kWindow{30, 50, 890, 750};  // 860 x 700
// The page area starts this many pixels below the browser window's top edge.
constexpr std::int32_t kChrome = 80;

// The season option that makes the scan look for the season the screen shows.
std::int32_t seasonOptionFor(const std::string& state) {
    // The first flagged position checked wins; these mappings match the season ids the detector
    // test expects for options 1 to 4.
    if (state[31] == 'X') return 1;
    if (state[32] == 'X') return 2;
    if (state[33] == 'X') return 3;
    if (state[30] == 'X') return 4;
    return 0;
}

class StandInDesk {
public:
    // The game fills a plain window; in browser mode it fills the 848 x 600 page area of a
    // Chromium window, with the site's home icon at the page's right edge.
    StandInDesk(const orchal::Game& game, orchal::RenderOptions options, bool browser)
        : game_(game), screen_({desktop_, desktop_, desktop_, pump_, random_}, engine_, settings_) {
        // A terminal window away from the game, which window discovery has to pass over.
        desktop_.createWindow("XTerm", "Terminal", {900, 600, 1270, 1010});
        if (browser) {
            window_ = desktop_.createWindow("Chromium", "Mahjong Orchal - Chromium",
                                            {kWindow.left, kWindow.top, kWindow.left + 848, kWindow.top + kChrome + 600});
            // The page is a child of the browser window, starting kChrome lower; the game is drawn
            // into the page, not into the outer window.
            page_ = desktop_.createWindow("Chrome_RenderWidgetHostHWND", "",
                                          {kWindow.left, kWindow.top + kChrome, kWindow.left + 848, kWindow.top + kChrome + 600},
                                          window_);
            options.width = 848;
            options.height = 600;
            options.origin = {30, 572};
            options.sitePage = true;
            options.home = {830, 150};
            // The game area origin is reported in window coordinates, so the chrome height is
            // added: (30, 572) in the page becomes (30, 652).
            originInWindow_ = {options.origin.x, options.origin.y + kChrome};
        } else {
            window_ = desktop_.createWindow("Chromium", "Mahjong Orchal - Chromium", kWindow);
            page_ = window_;
            options.width = kWindow.right - kWindow.left;
            options.height = kWindow.bottom - kWindow.top;
            // In a plain window the content fills the whole 860 x 700 rectangle and the origin
            // needs no shift.
            originInWindow_ = options.origin;
        }
        options_ = options;
        content_ = std::make_shared<OrchalWindowContent>(game_, options);
        desktop_.setContent(page_, content_);
        desktop_.setForegroundDirect(window_);
    }

    // Locates until the area is found (the quarter search runs on one tick in six).
    bool locate() {
        // Success needs both the locate call to succeed and an area to be held afterwards. Twelve
        // ticks cover two runs of a one-in-six search.
        for (int tick = 0; tick < 12; ++tick) {
            if (screen_.locateGameArea() && screen_.hasGameArea()) return true;
        }
        return false;
    }

    void show(const orchal::Game& game) {
        game_ = game;
        // Invalidating makes the next read of the page draw the new game.
        content_->invalidate();
    }

    // Uses the options as stored by the constructor, so in browser mode the truth reflects the
    // page size, origin and home icon that were set there.
    orchal::GroundTruth truth() const { return orchal::makeGroundTruth(game_, options_); }
    Point originInWindow() const { return originInWindow_; }
    GameScreen& screen() { return screen_; }
    Settings& settings() { return settings_; }
    Engine& engine() { return engine_; }
    MemoryDesktop& desktop() { return desktop_; }

private:
    // The members are declared in this order so that the desktop, pump, random source, settings
    // and engine are built before screen_, which is given references to them.
    MemoryDesktop desktop_;
    NullEventPump pump_;
    PseudoRandom random_{1};
    Settings settings_;
    Engine engine_;
    orchal::Game game_;
    GameScreen screen_;
    orchal::RenderOptions options_;
    std::shared_ptr<OrchalWindowContent> content_;
    WindowHandle window_ = kNoWindow;
    WindowHandle page_ = kNoWindow;
    Point originInWindow_;
};

TEST(StandInDetection, EverySampleScreenIsFlaggedExactly) {
    int checked = 0;
    for (const orchal::NamedScene& scene : orchal::sampleScenes()) {
        SCOPED_TRACE(scene.name);
        const bool browser = scene.options.sitePage;
        StandInDesk desk(scene.game, scene.options, browser);
        if (browser && scene.game.sitePage() != orchal::SitePage::None) {
            // The site's pages follow a game seen in the same browser window, whose page area
            // was fitted while the home icon showed.
            orchal::GameConfig config;
            config.browserMode = true;
            // A fresh browser-mode game is located first, so the page area has already been fitted
            // when the site page replaces it.
            desk.show(orchal::Game(config));
            ASSERT_TRUE(desk.locate());
            desk.screen().locateGameArea();
            desk.show(scene.game);
        }
        const orchal::GroundTruth truth = desk.truth();
        // Without this the ground truth could flag a season that the scan, set to another option,
        // does not look for.
        desk.settings().endOnSeason = seasonOptionFor(truth.screenState);
        std::string state;
        // The variant can take several scans to settle. The extra scan after the loop makes sure
        // the compared state comes from a scan made with the right variant.
        for (int tick = 0; tick < 8 && desk.screen().gameAreaVariant() != truth.variant; ++tick) {
            state = desk.screen().scanScreen();
        }
        state = desk.screen().scanScreen();
        ASSERT_EQ(desk.screen().gameAreaVariant(), truth.variant);
        EXPECT_EQ(state, truth.screenState);
        if (truth.variant != 8) {
            EXPECT_EQ(desk.screen().gameAreaOrigin(), desk.originInWindow());
        }
        ++checked;
    }
    // Makes sure the sample set was not empty or cut short.
    EXPECT_GE(checked, 18);
}

TEST(StandInDetection, SeasonsNotChosenStayUnflagged) {
    for (const orchal::NamedScene& scene : orchal::sampleScenes()) {
        if (scene.name.rfind("season_", 0) != 0) continue;
        SCOPED_TRACE(scene.name);
        StandInDesk desk(scene.game, scene.options, false);
        ASSERT_TRUE(desk.locate());
        const std::string shown = desk.truth().screenState;
        for (std::int32_t option = 0; option <= 4; ++option) {
            desk.settings().endOnSeason = option;
            const std::string state = desk.screen().scanScreen();
            // Option 0 flags no season, and any other option flags only the season it selects, and
            // only when it is shown.
            const bool chosen = option != 0 && option == seasonOptionFor(shown);
            for (int p = 30; p <= 33; ++p) EXPECT_EQ(state[p], chosen && shown[p] == 'X' ? 'X' : '.') << option << " " << p;
        }
    }
}

TEST(StandInDetection, HoveredButtonsAreStillRecognised) {
    orchal::GameConfig config;
    config.seed = 9;
    orchal::Game game(config);
    const orchal::RenderOptions plain;
    const Point o = plain.origin;
    struct Case {
        const char* name;
        Point hover;
    };
    // Each case hovers one button, drawn in its hover look; the state must still equal the ground
    // truth and the variant must stay 3.
    const Case cases[] = {
        {"help", orchal::helpButtonCentre(o)},
        {"hint", {o.x + 626, o.y - 56}},
        {"new game", {o.x + 60, o.y - 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orchal::RenderOptions options = plain;
        options.hover = c.hover;
        StandInDesk desk(game, options, false);
        ASSERT_TRUE(desk.locate());
        desk.settings().endOnSeason = seasonOptionFor(desk.truth().screenState);
        const std::string state = desk.screen().scanScreen();
        EXPECT_EQ(desk.screen().gameAreaVariant(), 3);
        EXPECT_EQ(state, desk.truth().screenState);
    }
}

TEST(StandInDetection, NoGameWindowGivesTheTemplateAndNoArea) {
    orchal::Game game{orchal::GameConfig{}};
    StandInDesk desk(game, orchal::RenderOptions{}, false);
    ASSERT_TRUE(desk.locate());
    // The window is minimised: discovery finds nothing else eligible.
    for (WindowHandle w : desk.desktop().topLevelWindows()) desk.desktop().setMinimised(w, true);
    // With every window minimised, the scan returns the all-'.' template and drops both the game
    // area and the game window.
    EXPECT_EQ(desk.screen().scanScreen(), std::string(40, '.'));
    EXPECT_FALSE(desk.screen().hasGameArea());
    EXPECT_FALSE(desk.screen().hasGameWindow());
}

}  // namespace

namespace {

TEST(StandInDetection, HeldMouseButtonRepeatsThePreviousString) {
    orchal::GameConfig config;
    config.seed = 12;
    orchal::Game game(config);
    StandInDesk desk(game, orchal::RenderOptions{}, false);
    ASSERT_TRUE(desk.locate());
    const std::string board = desk.screen().scanScreen();
    const std::size_t tiles = desk.engine().readBoard().size();
    // Checks that a real board was read first, so an unchanged size below means the held button
    // stopped the reading.
    ASSERT_GT(tiles, 100u);

    // The user holds the button while the game changes underneath: nothing is read.
    orchal::Game dimmed = game;
    dimmed.press({orchal::Target::NewGame});
    desk.show(dimmed);
    desk.desktop().setUserButton(MouseButton::Left, true);
    // While the button is held, the scan repeats the last string and the engine's board is left
    // alone, though the screen now shows a dialog.
    EXPECT_EQ(desk.screen().scanScreen(), board);
    EXPECT_EQ(desk.engine().readBoard().size(), tiles);

    desk.desktop().setUserButton(MouseButton::Left, false);
    const std::string dialog = desk.screen().scanScreen();
    EXPECT_EQ(desk.screen().gameAreaVariant(), 1);
    EXPECT_EQ(dialog, desk.truth().screenState);
    // After release the dialog is scanned as variant 1, and the engine's board ends up empty.
    EXPECT_TRUE(desk.engine().readBoard().empty());
}

}  // namespace
