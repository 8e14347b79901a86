#include "recognition/GameAreaLocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/recognition/FakeScreenSearch.h"

namespace {

class FakeLocatorEnvironment : public LocatorEnvironment {
public:
    bool primaryButtonDown() override { return buttonDown; }
    bool findGameWindow() override {
        ++discoveries;
        return windowFound;
    }
    WindowHandle gameWindow() const override { return windowFound ? 0x200 : kNoWindow; }
    bool gameTabHidden() override { return tabHidden; }
    std::optional<ScreenRect> windowRect(WindowHandle) override {
        if (!rectReadable) return std::nullopt;
        return rect;
    }
    void prepareGameWindow() override {
        ++preparations;
        if (onPrepare) onPrepare();
    }
    bool fittedBrowserWindowValid() override { return fitted; }
    void clearFittedBrowserWindow() override {
        fitted = false;
        ++fittedClears;
    }

    bool buttonDown = false;
    bool windowFound = true;
    bool rectReadable = true;
    bool tabHidden = false;
    bool fitted = false;
    ScreenRect rect{100, 50, 1380, 1050};  // 1280 x 1000
    int discoveries = 0;
    int preparations = 0;
    int fittedClears = 0;
    std::function<void()> onPrepare;
};

class GameAreaLocatorTest : public ::testing::Test {
protected:
    GameAreaLocatorTest()
        : locator(env, search, [this](Point origin) { rebuilt.push_back(origin); }) {}

    // Runs locations until the region counter has just reached `value` (not tracking).
    void tickTo(int value) {
        while (locator.regionCounter() != value - 1) locator.locateGameArea();
        locator.locateGameArea();
    }

    FakeLocatorEnvironment env;
    FakeScreenSearch search;
    std::vector<Point> rebuilt;
    GameAreaLocator locator;
};

TEST_F(GameAreaLocatorTest, WindowSearchOnTheFourthTickFindsTheHelpButton) {
    search.show(area::kHelpNormal, {900, 640});
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_FALSE(locator.locateGameArea()) << "tick " << tick;
        EXPECT_EQ(locator.origin(), (Point{0, 0}));
    }
    ASSERT_TRUE(locator.locateGameArea());
    EXPECT_EQ(locator.origin(), (Point{155, 750}));
    EXPECT_EQ(locator.variant(), 3);
    EXPECT_TRUE(locator.areaLocked());
    EXPECT_EQ(locator.anchorCentre(), (Point{900, 640}));
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_EQ(rebuilt[0], (Point{155, 750}));
    EXPECT_EQ(search.tolerance(), 0);
}

TEST_F(GameAreaLocatorTest, SearchesUseTheirImagesTolerancesAllowancesAndRegionsInOrder) {
    tickTo(4);
    ASSERT_EQ(search.calls.size(), 7u);  // three ticks with the icon only, then the full search
    const Region window{0, 0, 1280, 1000};
    const Region strip{1220, 70, 1280, 375};
    const std::vector<SearchCall> expected = {
        {area::kHomeIcon, strip, 45, 15},
        {area::kHelpDimmed, window, 25, 5},
        {area::kHelpNormal, window, 35, 10},
        {area::kHelpHighlighted, window, 35, 10},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SearchCall& call = search.calls[3 + i];
        EXPECT_EQ(call.resourceId, expected[i].resourceId) << i;
        EXPECT_EQ(call.region, expected[i].region) << i;
        EXPECT_EQ(call.tolerance, expected[i].tolerance) << i;
        EXPECT_EQ(call.allowance, expected[i].allowance) << i;
    }
    EXPECT_EQ(search.tolerance(), 0);
}

TEST_F(GameAreaLocatorTest, OnlyTheHomeIconIsSearchedOnTicksOtherThanFour) {
    search.show(area::kHelpNormal, {900, 640});
    for (int tick : {1, 2, 3}) {
        search.calls.clear();
        EXPECT_FALSE(locator.locateGameArea());
        EXPECT_EQ(locator.regionCounter(), tick);
        EXPECT_EQ(search.searchedIds(), std::vector<int>{area::kHomeIcon});
    }
    EXPECT_EQ(search.snapshots, 3);
}

TEST_F(GameAreaLocatorTest, CounterWrapsAfterSixWithoutAnchor) {
    std::vector<int> counters;
    for (int i = 0; i < 8; ++i) {
        locator.locateGameArea();
        counters.push_back(locator.regionCounter());
    }
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2}));
}

TEST_F(GameAreaLocatorTest, DimmedButtonWinsOverNormal) {
    search.show(area::kHelpNormal, {900, 640});
    search.show(area::kHelpDimmed, {900, 640});
    tickTo(4);
    EXPECT_EQ(locator.variant(), 1);
    EXPECT_EQ(search.searchedIds().back(), area::kHelpDimmed);
}

TEST_F(GameAreaLocatorTest, HighlightedButtonIsTriedLast) {
    search.show(area::kHelpHighlighted, {900, 640});
    tickTo(4);
    EXPECT_EQ(locator.variant(), 3);
    EXPECT_EQ(locator.origin(), (Point{155, 750}));
}

// A game drawn at the page's top left in a large or maximised window.
TEST_F(GameAreaLocatorTest, ButtonAnywhereInTheWindowIsFound) {
    search.show(area::kHelpNormal, {760, 300});
    tickTo(4);
    EXPECT_TRUE(locator.areaLocked());
    EXPECT_EQ(locator.origin(), (Point{15, 410}));
}

TEST_F(GameAreaLocatorTest, LockTracksInTheBoxAcrossVariantsOnEveryTick) {
    search.show(area::kHelpNormal, {900, 640});
    tickTo(4);
    for (int i = 0; i < 3; ++i) {
        search.calls.clear();
        ASSERT_TRUE(locator.locateGameArea());
        EXPECT_EQ(locator.regionCounter(), 7);
        EXPECT_EQ(search.calls.back().region, (Region{875, 615, 925, 665}));
    }
    // A dialog dims the game: the same place, the dimmed look, still tracked.
    search.hideAll();
    search.show(area::kHelpDimmed, {900, 640});
    ASSERT_TRUE(locator.locateGameArea());
    EXPECT_EQ(locator.variant(), 1);
    EXPECT_EQ(locator.regionCounter(), 7);
}

TEST_F(GameAreaLocatorTest, MovedButtonEndsTheLockAndIsFoundAgainFourTicksLater) {
    search.show(area::kHelpNormal, {900, 640});
    tickTo(4);
    ASSERT_TRUE(locator.locateGameArea());  // tracking, counter 7
    search.hideAll();
    search.show(area::kHelpNormal, {930, 640});
    EXPECT_FALSE(locator.locateGameArea());  // not in the box, no fitted browser window
    EXPECT_FALSE(locator.areaLocked());
    EXPECT_EQ(locator.origin(), (Point{0, 0}));
    EXPECT_EQ(locator.regionCounter(), 7);
    std::vector<bool> results;
    for (int i = 0; i < 4; ++i) results.push_back(locator.locateGameArea());
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(locator.origin(), (Point{185, 750}));
}

TEST_F(GameAreaLocatorTest, ResizeByOnePixelEndsTracking) {
    search.show(area::kHelpNormal, {900, 640});
    tickTo(4);
    env.rect.right += 1;
    search.calls.clear();
    EXPECT_FALSE(locator.locateGameArea());
    // The home icon at the window's edge and beside the game; no button.
    EXPECT_EQ(search.searchedIds(), (std::vector<int>{area::kHomeIcon, area::kHomeIcon}));
    EXPECT_EQ(locator.regionCounter(), 5);
}

TEST_F(GameAreaLocatorTest, WindowChangeDuringPreparationEndsTracking) {
    search.show(area::kHelpNormal, {900, 640});
    tickTo(4);
    env.onPrepare = [this] { locator.onGameWindowChanged(); };
    search.calls.clear();
    EXPECT_FALSE(locator.locateGameArea());
    EXPECT_EQ(search.searchedIds(), (std::vector<int>{area::kHomeIcon, area::kHomeIcon}));
}

TEST_F(GameAreaLocatorTest, HeldButtonFreezesEverything) {
    search.show(area::kHelpNormal, {900, 640});
    tickTo(4);
    const int snapshots = search.snapshots;
    env.buttonDown = true;
    search.hideAll();
    EXPECT_TRUE(locator.locateGameArea());
    EXPECT_EQ(search.snapshots, snapshots);
    EXPECT_EQ(env.discoveries, 4);
    EXPECT_EQ(locator.origin(), (Point{155, 750}));
}

TEST_F(GameAreaLocatorTest, FailedDiscoveryClearsOriginLockAndFittedWindow) {
    search.show(area::kHelpNormal, {900, 640});
    env.fitted = true;
    tickTo(4);
    env.windowFound = false;
    EXPECT_FALSE(locator.locateGameArea());
    EXPECT_EQ(locator.origin(), (Point{0, 0}));
    EXPECT_FALSE(locator.areaLocked());
    EXPECT_FALSE(locator.sideIconSeen());
    EXPECT_EQ(env.fittedClears, 1);
    EXPECT_EQ(search.tolerance(), 0);
}

TEST_F(GameAreaLocatorTest, FallbackNeedsAFittedBrowserWindowAndUsesTheHomeIcon) {
    env.fitted = true;
    search.show(area::kHomeIcon, {1250, 200});
    ASSERT_TRUE(locator.locateGameArea());
    EXPECT_EQ(locator.variant(), 7);
    EXPECT_EQ(locator.origin(), (Point{1250, 200}));
    EXPECT_TRUE(locator.areaLocked());
    // The icon disappears: the last known centre stands, variant 8; no tracking box is used.
    search.hideAll();
    search.calls.clear();
    ASSERT_TRUE(locator.locateGameArea());
    EXPECT_EQ(locator.variant(), 8);
    EXPECT_EQ(locator.origin(), (Point{1250, 200}));
    EXPECT_EQ(locator.regionCounter(), 2);
    EXPECT_EQ(search.searchedIds(), std::vector<int>{area::kHomeIcon});
    EXPECT_EQ(rebuilt.size(), 2u);
    // Without the fitted window the window where the icon showed still has the site's pages;
    // another window has not, until the icon shows in it.
    env.fitted = false;
    EXPECT_TRUE(locator.locateGameArea());
    EXPECT_EQ(locator.variant(), 8);
    locator.onGameWindowChanged();
    EXPECT_FALSE(locator.locateGameArea());
    EXPECT_EQ(locator.origin(), (Point{0, 0}));
    EXPECT_FALSE(locator.areaLocked());
}

// A window wider than the game's page (not fitted, or maximised): the home icon is not at the
// window's edge but beside the game, where it is searched once the help button has been found,
// and it stands in for the game on the site's pages.
TEST_F(GameAreaLocatorTest, HomeIconBesideTheGameInAWiderWindowStandsInForTheGame) {
    search.show(area::kHelpNormal, {900, 640});
    search.show(area::kHomeIcon, {955, 328});  // the button's centre + (55, -312)
    for (int i = 0; i < 3; ++i) locator.locateGameArea();
    EXPECT_FALSE(locator.sideIconSeen()) << "searched beside a game not found yet";
    locator.locateGameArea();
    ASSERT_TRUE(locator.areaLocked());
    ASSERT_TRUE(locator.locateGameArea());  // the icon is searched before the button
    EXPECT_TRUE(locator.sideIconSeen());
    EXPECT_EQ(locator.sideIconCentre(), (Point{955, 328}));
    // The site's page covers the game: its icon is the origin, without a fitted window.
    search.hide(area::kHelpNormal);
    ASSERT_TRUE(locator.locateGameArea());
    EXPECT_EQ(locator.variant(), area::kVariantPageIcon);
    EXPECT_EQ(locator.origin(), (Point{955, 328}));
}

// The browser shows another tab: nothing is searched or prepared until the game's tab is back.
TEST_F(GameAreaLocatorTest, AHiddenTabFindsNothingUntilItIsShown) {
    search.show(area::kHelpNormal, {900, 640});
    search.show(area::kHomeIcon, {1250, 200});
    env.fitted = true;
    tickTo(4);
    ASSERT_TRUE(locator.areaLocked());
    env.tabHidden = true;
    search.calls.clear();
    const int preparations = env.preparations;
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(locator.locateGameArea());
    EXPECT_EQ(locator.origin(), (Point{0, 0}));
    EXPECT_TRUE(search.calls.empty());
    EXPECT_EQ(env.preparations, preparations);
    env.tabHidden = false;
    tickTo(4);
    EXPECT_EQ(locator.origin(), (Point{155, 750}));
}

// The game drawn larger by a scaled desktop is not read: the search over the whole window that
// finds nothing at 100 % looks for the help button at each scale, and the scale it saw is kept
// until the game is found at 100 % or the window is lost.
TEST(GameAreaLocatorScale, TheHelpButtonDrawnLargerTellsTheScaleAndFindsNoArea) {
    for (const std::int32_t percent : area::kDrawnScales) {
        for (const int id : {area::kHelpNormal, area::kHelpDimmed}) {
            SCOPED_TRACE(std::to_string(percent) + " %, image " + std::to_string(id));
            FakeLocatorEnvironment env;
            FakeScreenSearch search;
            GameAreaLocator locator(env, search, {});
            search.showScaled(id, percent, {30, 40});
            for (int tick = 1; tick <= 3; ++tick) locator.locateGameArea();
            EXPECT_EQ(locator.drawnScale(), 0) << "only the search over the whole window looks";
            EXPECT_TRUE(search.scaledCalls.empty());
            EXPECT_FALSE(locator.locateGameArea());
            EXPECT_EQ(locator.drawnScale(), percent);
            ASSERT_FALSE(search.scaledCalls.empty());
            EXPECT_EQ(search.scaledCalls.back().region, (Region{0, 0, 1280, 1000}));
            EXPECT_EQ(search.scaledCalls.back().tolerance, 50);
            EXPECT_EQ(search.scaledCalls.back().allowance, 12);
            EXPECT_EQ(search.tolerance(), 0);
            EXPECT_EQ(locator.origin(), (Point{0, 0}));
            EXPECT_FALSE(locator.locateGameArea());
            EXPECT_EQ(locator.drawnScale(), percent) << "kept between the searches over the whole window";

            search.show(area::kHelpNormal, {900, 640});
            for (int tick = 0; tick < 6 && !locator.locateGameArea(); ++tick) {
            }
            EXPECT_TRUE(locator.areaLocked());
            EXPECT_EQ(locator.drawnScale(), 0) << "found at 100 %";
        }
    }
}

TEST_F(GameAreaLocatorTest, ADrawnScaleEndsWithTheWindowAndIsNotSearchedWhereThePagesStandIn) {
    search.showScaled(area::kHelpNormal, 150, {30, 40});
    tickTo(4);
    EXPECT_EQ(locator.drawnScale(), 150);
    search.hideAll();
    tickTo(4);
    EXPECT_EQ(locator.drawnScale(), 0) << "no longer seen";

    search.showScaled(area::kHelpNormal, 150, {30, 40});
    tickTo(4);
    ASSERT_EQ(locator.drawnScale(), 150);
    env.windowFound = false;
    locator.locateGameArea();
    EXPECT_EQ(locator.drawnScale(), 0) << "no window, no scale";
    env.windowFound = true;
    tickTo(4);
    ASSERT_EQ(locator.drawnScale(), 150);
    locator.onGameWindowChanged();
    EXPECT_EQ(locator.drawnScale(), 0) << "another window";

    // A fitted browser window shows the site's page instead: nothing is searched at a scale.
    env.fitted = true;
    search.scaledCalls.clear();
    for (int tick = 1; tick <= 6; ++tick) EXPECT_TRUE(locator.locateGameArea());
    EXPECT_TRUE(search.scaledCalls.empty());
    EXPECT_EQ(locator.drawnScale(), 0);
}

TEST_F(GameAreaLocatorTest, VanishedWindowOrFailedSnapshotFindsNothing) {
    search.show(area::kHelpNormal, {900, 640});
    tickTo(4);
    env.rectReadable = false;
    EXPECT_FALSE(locator.locateGameArea());
    EXPECT_EQ(locator.origin(), (Point{0, 0}));
    env.rectReadable = true;
    tickTo(4);
    ASSERT_TRUE(locator.areaLocked());
    search.snapshotWorks = false;
    EXPECT_FALSE(locator.locateGameArea());
    EXPECT_FALSE(locator.areaLocked());
    EXPECT_EQ(search.tolerance(), 0);
}

}  // namespace

namespace {

// With a read area, tracking copies only the home-icon strips and the tracking box with the read
// area around it, and keeps its result while those pixels stay the same.
class PartialLocatorTest : public GameAreaLocatorTest {
protected:
    static Region readArea(Point o) { return {o.x - 10, o.y - 500, o.x + 800, o.y + 30}; }
    PartialLocatorTest()
        : partial(env, search, [this](Point origin) { rebuilt.push_back(origin); }, readArea) {}

    GameAreaLocator partial;
};

TEST_F(PartialLocatorTest, TrackingCopiesItsPartsAndKeepsItsResultWhileTheyStayTheSame) {
    search.show(area::kHelpNormal, {900, 640});
    while (partial.regionCounter() != area::kWindowSearchTick - 1) partial.locateGameArea();
    ASSERT_TRUE(partial.locateGameArea());  // the window search, on a whole snapshot
    EXPECT_EQ(search.refreshes, 0);
    const Point origin = partial.origin();

    ASSERT_TRUE(partial.locateGameArea());  // tracking
    EXPECT_EQ(search.refreshes, 1);
    const Region box{875, 615, 925, 665};
    const Region area = readArea(origin);
    EXPECT_EQ(search.refreshedParts,
              (std::vector<Region>{{1220, 70, 1280, 375},
                                   {917, 161, 977, 466},
                                   {area.left - 25, std::min(area.top - 25, box.top), area.right + 25,
                                    std::max(area.bottom + 25, box.bottom)}}));
    EXPECT_EQ(partial.trackedParts(1280), search.refreshedParts);

    // Nothing the location reads changed: no search, the same result, no rebuild.
    search.pixelsChange = false;
    const std::size_t calls = search.calls.size();
    const std::size_t rebuilds = rebuilt.size();
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(partial.locateGameArea());
        EXPECT_EQ(partial.origin(), origin);
        EXPECT_EQ(partial.variant(), area::kVariantBoard);
    }
    EXPECT_EQ(search.calls.size(), calls);
    EXPECT_EQ(rebuilt.size(), rebuilds);

    // The button is now dimmed: the pixels changed, and the searches run again.
    search.pixelsChange = true;
    search.hide(area::kHelpNormal);
    search.show(area::kHelpDimmed, {900, 640});
    ASSERT_TRUE(partial.locateGameArea());
    EXPECT_EQ(partial.variant(), area::kVariantDimmed);
    EXPECT_GT(search.calls.size(), calls);
}

TEST_F(PartialLocatorTest, AnchorLostOnThePartsSearchesAgainOnAWholeSnapshot) {
    search.show(area::kHelpNormal, {900, 640});
    while (!partial.areaLocked()) partial.locateGameArea();
    ASSERT_TRUE(partial.locateGameArea());
    const int snapshots = search.snapshots;
    const std::size_t calls = search.calls.size();
    // The button is gone; the site's page shows its home icon and the page was fitted.
    search.hide(area::kHelpNormal);
    search.show(area::kHomeIcon, {1260, 150});
    env.fitted = true;
    ASSERT_TRUE(partial.locateGameArea());
    EXPECT_EQ(search.snapshots, snapshots + 1);
    EXPECT_EQ(partial.variant(), area::kVariantPageIcon);
    EXPECT_EQ(partial.origin(), (Point{1260, 150}));
    // The home icon and the three buttons, on the parts and again on the whole snapshot.
    const std::vector<int> ids = search.searchedIds();
    const std::vector<int> once{area::kHomeIcon, area::kHelpDimmed, area::kHelpNormal, area::kHelpHighlighted};
    std::vector<int> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(std::vector<int>(ids.begin() + static_cast<std::ptrdiff_t>(calls), ids.end()), twice);
}

}  // namespace
