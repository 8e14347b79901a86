#include <gtest/gtest.h>

#include <memory>

#include "imaging/PngCodec.h"
#include "platform/memory/MemoryDesktop.h"
#include "recognition/GameWindowFinder.h"

#ifndef WENDREL_SOURCE_DIR
#error "WENDREL_SOURCE_DIR must name the source directory"
#endif

namespace {

struct Finder : ::testing::Test {
    MemoryDesktop desk;
    GameWindowFinder finder{desk, desk, desk};

    WindowHandle window(const std::string& cls, const std::string& title, std::int32_t width, std::int32_t height,
                        std::int32_t left = 0, std::int32_t top = 0) {
        return desk.createWindow(cls, title, {left, top, left + width, top + height});
    }
};

TEST(SkipList, HasFortyClassesInOrder) {
    const auto& classes = skippedWindowClasses();
    ASSERT_EQ(classes.size(), 40u);
    EXPECT_EQ(classes.front(), "ThumbnailClass");
    EXPECT_EQ(classes[16], "#32770");
    EXPECT_EQ(classes[17], "libBRDlg");
    EXPECT_EQ(classes[29], "Afx:0000000000400000:0");
    EXPECT_EQ(classes.back(), "Qt5QWindow");
}

TEST(BrowserClasses, TheWindowsNamesAndThoseOfTheWindowSystemAreRecognised) {
    const BrowserClassNames platform{{"Chromium", "Google-chrome"}, {"firefox"}};
    struct Case {
        const char* cls;
        bool browser;
        bool chromium;
    };
    const Case cases[] = {
        {"IEFrame", true, false},           {"Chrome_WidgetWin_1", true, true}, {"MozillaWindowClass", true, false},
        {"Chromium", true, true},           {"Google-chrome", true, true},      {"firefox", true, false},
        {"Firefox", false, false},          {"Chrome_WidgetWin_0", false, false}, {"XTerm", false, false},
        {"chromium", false, false},  // compared case-sensitively
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBrowserWindowClass(c.cls, platform), c.browser) << c.cls;
        EXPECT_EQ(isChromiumWindowClass(c.cls, platform), c.chromium) << c.cls;
    }
    // Without names of its own, a window system has the Windows browsers only.
    EXPECT_TRUE(isBrowserWindowClass("IEFrame", {}));
    EXPECT_FALSE(isBrowserWindowClass("Chromium", {}));
}

TEST_F(Finder, CandidateTestTable) {
    struct Case {
        const char* cls;
        const char* title;
        std::int32_t width;
        std::int32_t height;
        bool candidate;
    };
    const Case cases[] = {
        {"Chrome_WidgetWin_1", "Mahjong Orchal", 451, 401, true},
        {"Chrome_WidgetWin_1", "Mahjong Orchal", 450, 800, false},
        {"Chrome_WidgetWin_1", "Mahjong Orchal", 800, 400, false},
        {"Chrome_WidgetWin_1", "", 1000, 800, false},
        {"MozillaWindowClass", "", 1000, 800, false},
        {"Chrome_WidgetWin_1", "Microsoft Store", 1000, 800, false},
        {"Chrome_WidgetWin_1", "Get it from the Microsoft Store today", 1000, 800, false},
        {"Chrome_WidgetWin_1", "Mahjong Orchal - microsoft store", 1000, 800, true},  // case-sensitive
        {"MyButtonHost", "Tool", 1000, 800, false},                   // "Button" inside a longer name
        {"button", "Tool", 1000, 800, true},                          // case-sensitive
        {"#32770", "Dialog", 1000, 800, false},
        {"libBRDlg", "Send Bug Report", 1000, 800, false},
        {"Qt5QWindowIcon", "Qt", 1000, 800, false},
        {"Chromium", "Mahjong Orchal - Chromium", 1000, 800, true},
        {"", "No class", 1000, 800, false},
    };
    for (const Case& c : cases) {
        MemoryDesktop local;
        GameWindowFinder f(local, local, local);
        const WindowHandle w = local.createWindow(c.cls, c.title, {10, 10, 10 + c.width, 10 + c.height});
        const auto list = f.listCandidateWindows();
        EXPECT_EQ(list == std::vector<WindowHandle>{w}, c.candidate) << c.cls << " / " << c.title;
    }
}

TEST_F(Finder, HiddenAndMinimisedWindowsAreNoCandidatesAndOrderIsFrontToBack) {
    const WindowHandle back = window("Chromium", "Mahjong Orchal - back", 800, 600);
    const WindowHandle minimised = window("Chromium", "Mahjong Orchal - min", 800, 600);
    const WindowHandle hidden = window("Chromium", "Mahjong Orchal - hidden", 800, 600);
    const WindowHandle front = window("firefox", "Mahjong Orchal - front", 800, 600);
    desk.setMinimised(minimised, true);
    desk.setVisible(hidden, false);
    EXPECT_EQ(finder.listCandidateWindows(), (std::vector<WindowHandle>{front, back}));
}

TEST_F(Finder, OwnWindowInFrontIsSkippedAndOnlyTheFrontmostEligibleIsTaken) {
    const WindowHandle behind = window("Chromium", "Mahjong Orchal - game here", 1000, 800);
    const WindowHandle browser = window("Chromium", "Mahjong Orchal - other copy", 1000, 800);
    const WindowHandle own = window("wendrel", "Orvane Wendrel", 600, 500);
    finder.setOwnMainWindow(own);
    EXPECT_TRUE(finder.findGameWindow({0, 0}));
    EXPECT_EQ(finder.gameWindow(), browser);
    EXPECT_TRUE(finder.hasGameWindow());
    EXPECT_EQ(finder.rememberedGameWindow(), kNoWindow);  // taken on trust, not confirmed
    (void)behind;
}

// Another page's browser window in front, active or not, is passed over for the one whose title
// names the game, which is then confirmed under the origin like any other.
TEST_F(Finder, ABrowserWindowShowingAnotherPageInFrontDoesNotHideTheGame) {
    const WindowHandle game = window("Chromium", "Mahjong Orchal - Chromium", 1000, 800, 0, 0);
    const WindowHandle other = window("Chromium", "Notes - Chromium", 600, 700, 1010, 0);
    desk.setForegroundDirect(other);
    ASSERT_TRUE(finder.findGameWindow({0, 0}));
    EXPECT_EQ(finder.gameWindow(), game);
    ASSERT_TRUE(finder.findGameWindow({300, 400}));
    EXPECT_EQ(finder.gameWindow(), game);
    EXPECT_EQ(finder.rememberedGameWindow(), game);
}

// A browser window shows its shown tab's title. Without a window that names the game the
// frontmost is taken; a browser window there shows another tab than the game's.
TEST_F(Finder, WithoutAWindowNamingTheGameTheFrontmostIsTakenAndABrowsersOtherTabTold) {
    struct Case {
        const char* cls;
        const char* title;
        bool tabHidden;
    };
    const Case cases[] = {
        {"Chromium", "New Tab - Chromium", true},
        {"Chromium", "mahjong orchal - Chromium", true},  // as the browser shows it
        {"MozillaWindowClass", "Weather - Mozilla Firefox", true},
        {"firefox", "Mahjong Orchal \xE2\x80\x94 Mozilla Firefox", false},
        {"XTerm", "shell", false},  // other programs' windows keep their own titles
    };
    for (const Case& c : cases) {
        MemoryDesktop local;
        GameWindowFinder f(local, local, local);
        const WindowHandle w = local.createWindow(c.cls, c.title, {10, 10, 1010, 810});
        ASSERT_TRUE(f.findGameWindow({0, 0})) << c.title;
        EXPECT_EQ(f.gameWindow(), w) << c.title;
        EXPECT_EQ(f.gameTabHidden(), c.tabHidden) << c.title;
        // The user shows the game's tab.
        local.setTitle(w, "Mahjong Orchal - Chromium");
        EXPECT_FALSE(f.gameTabHidden()) << c.title;
    }
}

TEST_F(Finder, NoEligibleWindowFails) {
    window("Shell_TrayWnd", "taskbar", 1280, 1024);
    EXPECT_FALSE(finder.findGameWindow({0, 0}));
    EXPECT_FALSE(finder.hasGameWindow());
}

TEST_F(Finder, KnownOriginConfirmsTheWindowUnderItAndRemembersIt) {
    const WindowHandle browser = window("Chromium", "Mahjong Orchal", 1000, 800, 100, 50);
    const WindowHandle page = desk.createWindow("Chrome_RenderWidgetHostHWND", "", {105, 150, 1095, 845}, browser);
    (void)page;
    ASSERT_TRUE(finder.findGameWindow({300, 400}));  // screen (400, 450) lies on the page area
    EXPECT_EQ(finder.rememberedGameWindow(), browser);

    // Remembered: kept even when another eligible window comes to the front.
    const WindowHandle other = window("firefox", "Mahjong Orchal - other", 1000, 800);
    ASSERT_TRUE(finder.findGameWindow({300, 400}));
    EXPECT_EQ(finder.gameWindow(), browser);

    // Minimised: not used. The remembered window is not the frontmost candidate, so this tick
    // fails and forgets it; the next tick confirms the window that now lies under the origin.
    desk.setMinimised(browser, true);
    EXPECT_FALSE(finder.findGameWindow({300, 400}));
    EXPECT_FALSE(finder.hasGameWindow());
    EXPECT_EQ(finder.rememberedGameWindow(), kNoWindow);
    ASSERT_TRUE(finder.findGameWindow({300, 400}));
    EXPECT_EQ(finder.gameWindow(), other);
    EXPECT_EQ(finder.rememberedGameWindow(), other);
}

TEST_F(Finder, ConfirmationFailsWhenAnotherWindowCoversTheOrigin) {
    const WindowHandle browser = window("Chromium", "Mahjong Orchal", 1000, 800, 0, 0);
    window("Popup", "", 200, 200, 250, 350);  // untitled: no candidate, but it covers the origin
    EXPECT_FALSE(finder.findGameWindow({300, 400}));
    EXPECT_FALSE(finder.hasGameWindow());
    EXPECT_EQ(finder.rememberedGameWindow(), kNoWindow);
    // Without a known origin the same window is taken on trust.
    EXPECT_TRUE(finder.findGameWindow({0, 0}));
    EXPECT_EQ(finder.gameWindow(), browser);
}

TEST_F(Finder, OriginOutsideTheFrontWindowFails) {
    window("Chromium", "Mahjong Orchal - behind", 1000, 800, 0, 0);
    window("firefox", "Mahjong Orchal - front", 600, 500, 600, 0);
    // Screen (1300, 600) is not on the front window; the window behind is never considered.
    EXPECT_FALSE(finder.findGameWindow({700, 600}));
    EXPECT_FALSE(finder.hasGameWindow());
    EXPECT_EQ(finder.rememberedGameWindow(), kNoWindow);
}

TEST_F(Finder, ChildSearchFindsDescendantsWithOrWithoutCase) {
    const WindowHandle browser = window("Chrome_WidgetWin_1", "b", 1000, 800);
    const WindowHandle holder = desk.createWindow("", "", {0, 0, 500, 500}, browser);
    const WindowHandle page = desk.createWindow("chrome_renderwidgethosthwnd", "", {0, 0, 400, 400}, holder);
    EXPECT_EQ(finder.findChildWindowByClass(browser, "Chrome_RenderWidgetHostHWND", false), page);
    EXPECT_EQ(finder.findChildWindowByClass(browser, "Chrome_RenderWidgetHostHWND", true), kNoWindow);
    EXPECT_EQ(finder.findChildWindowByClass(browser, "", true), page);  // empty class names are passed over
    EXPECT_EQ(finder.findChildWindowByClass(4242, "x", true), kNoWindow);
}

TEST_F(Finder, BringGameToFrontActivatesTheGameWindow) {
    const WindowHandle game = window("Chromium", "Mahjong Orchal", 1000, 800);
    window("Other", "small front", 400, 400, 700, 0);  // too small to be a candidate
    ASSERT_TRUE(finder.findGameWindow({0, 0}));
    EXPECT_EQ(finder.gameWindow(), game);
    EXPECT_TRUE(finder.bringGameToFront());
    EXPECT_EQ(desk.foregroundWindow(), game);
    desk.setForegroundAllowed(false);
    EXPECT_FALSE(finder.bringGameToFront());
}

// ---- preparation ----

struct Prepare : Finder {
    bool sideIconSeen = true;
    bool areaLocked = true;
    std::size_t keyEvents() const {
        std::size_t n = 0;
        for (const auto& r : desk.inputLog()) n += r.kind == InputRecord::Kind::KeyDown || r.kind == InputRecord::Kind::KeyUp;
        return n;
    }
    void tick(bool autoPlay = false) {
        ASSERT_TRUE(finder.findGameWindow({0, 0}));
        finder.prepareGameWindow(autoPlay, sideIconSeen, areaLocked);
    }
};

TEST_F(Prepare, ChangeOfWindowClearsFlagsAndSendsTheZoomResetOnceAfterThreeSeconds) {
    const WindowHandle game = window("Chrome_WidgetWin_1", "Mahjong Orchal", 1000, 800);
    desk.setForegroundDirect(game);
    tick();
    EXPECT_FALSE(sideIconSeen);
    EXPECT_FALSE(areaLocked);
    EXPECT_TRUE(finder.zoomResetPending());
    EXPECT_EQ(finder.lastChangeTime(), desk.tickCount());
    EXPECT_EQ(finder.lastGameWindow(), game);

    desk.advance(2999);
    tick();
    EXPECT_EQ(keyEvents(), 0u);
    desk.advance(1);
    tick(/*autoPlay=*/true);  // not during automatic play
    EXPECT_EQ(keyEvents(), 0u);
    tick();
    EXPECT_FALSE(finder.zoomResetPending());
    using K = InputRecord::Kind;
    const auto& log = desk.inputLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, K::KeyDown);
    EXPECT_EQ(log[0].key, VirtualKey::Control);
    EXPECT_EQ(log[1].kind, K::KeyDown);
    EXPECT_EQ(log[1].key, VirtualKey::Digit0);
    EXPECT_EQ(log[2].kind, K::KeyUp);
    EXPECT_EQ(log[2].key, VirtualKey::Digit0);
    EXPECT_EQ(log[3].kind, K::KeyUp);
    EXPECT_EQ(log[3].key, VirtualKey::Control);
    EXPECT_EQ(log[0].window, game);
    desk.advance(5000);
    tick();
    EXPECT_EQ(keyEvents(), 4u);  // once per window
}

TEST_F(Prepare, ZoomResetWaitsForTheForegroundAndIsSpentOnNonBrowsers) {
    const WindowHandle other = window("Xterm", "shell", 1000, 800);
    tick();
    desk.advance(4000);
    tick();
    EXPECT_TRUE(finder.zoomResetPending());  // not in front yet
    desk.setForegroundDirect(other);
    tick();
    EXPECT_FALSE(finder.zoomResetPending());
    EXPECT_EQ(keyEvents(), 0u);
}

TEST_F(Prepare, ZoomResetTimeUsesUnsignedTickDifference) {
    desk.setTickCount(0xFFFFFF00u);
    const WindowHandle game = window("firefox", "Mahjong Orchal", 1000, 800);
    desk.setForegroundDirect(game);
    tick();
    desk.advance(3000);  // wraps past zero
    tick();
    EXPECT_EQ(keyEvents(), 4u);
}

struct Fitting : Prepare {
    WindowHandle browser = kNoWindow;
    WindowHandle page = kNoWindow;
    void build(std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t pageWidth, std::int32_t pageHeight,
               const std::string& cls = "Chrome_WidgetWin_1") {
        browser = desk.createWindow(cls, "Mahjong Orchal", {50, 20, 50 + windowWidth, 20 + windowHeight});
        page = desk.createWindow("Chrome_RenderWidgetHostHWND", "", {55, 100, 55 + pageWidth, 100 + pageHeight}, browser);
        desk.setStretchWithParent(page, true);
        tick();  // change of window: the zoom reset is pending, nothing is fitted yet
        desk.setForegroundDirect(kNoWindow);
        sideIconSeen = true;
    }
    ScreenRect rect(WindowHandle w) { return desk.windowRect(w).value_or(ScreenRect{}); }
};

TEST_F(Fitting, ResizesByThePageAreaArithmetic) {
    struct Case {
        std::int32_t windowWidth, windowHeight, pageWidth, pageHeight;
        std::int32_t expectedWidth, expectedHeight;
        bool resized;
    };
    const Case cases[] = {
        {1000, 800, 990, 700, 853, 700, true},   // 1000 - 990 + 848 - 5, 800 - 700 + 600
        {1000, 800, 990, 600, 853, 800, true},   // wider than 848: shrink stops 5 short
        {1000, 800, 800, 600, 1048, 800, true},  // narrower: grow exact
        {1000, 800, 848, 600, 1000, 800, false},
        {900, 650, 848, 550, 895, 700, true},    // height wrong, width right: still 5 short
    };
    for (const Case& c : cases) {
        desk.destroyWindow(browser);
        build(c.windowWidth, c.windowHeight, c.pageWidth, c.pageHeight);
        const std::int32_t before = desk.resizeCount();
        finder.prepareGameWindow(false, sideIconSeen, areaLocked);
        const ScreenRect r = rect(browser);
        EXPECT_EQ(r.right - r.left, c.expectedWidth) << c.pageWidth << "x" << c.pageHeight;
        EXPECT_EQ(r.bottom - r.top, c.expectedHeight) << c.pageWidth << "x" << c.pageHeight;
        EXPECT_EQ(r.left, 50);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(desk.resizeCount() - before, c.resized ? 1 : 0);
        EXPECT_EQ(finder.fittedBrowserWindow(), browser);
    }
}

TEST_F(Fitting, RepeatedTicksSettleThePageAreaAt848By600) {
    build(1000, 800, 990, 700);
    for (int i = 0; i < 4; ++i) finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    const ScreenRect p = rect(page);
    EXPECT_EQ(p.right - p.left, 848);
    EXPECT_EQ(p.bottom - p.top, 600);
    EXPECT_EQ(desk.resizeCount(), 2);  // shrink to 843, then grow to 848, then nothing
}

TEST_F(Fitting, NeedsTheSideIconNoAutoPlayAChromiumClassAndAPageArea) {
    build(1000, 800, 990, 700);
    sideIconSeen = false;
    finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    EXPECT_EQ(desk.resizeCount(), 0);
    sideIconSeen = true;
    finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    EXPECT_EQ(desk.resizeCount(), 1);
    desk.destroyWindow(browser);

    build(1000, 800, 990, 700);
    finder.prepareGameWindow(true, sideIconSeen, areaLocked);
    EXPECT_EQ(desk.resizeCount(), 1);
    EXPECT_EQ(finder.fittedBrowserWindow(), kNoWindow);
    desk.destroyWindow(browser);

    build(1000, 800, 990, 700, "MozillaWindowClass");
    finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    EXPECT_EQ(desk.resizeCount(), 1);
    EXPECT_EQ(finder.fittedBrowserWindow(), kNoWindow);
}

TEST_F(Fitting, AMaximisedWindowIsNeverResized) {
    build(1000, 800, 990, 700);
    desk.setMaximised(browser, true);
    for (int i = 0; i < 4; ++i) finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    EXPECT_EQ(desk.resizeCount(), 0);
    EXPECT_EQ(finder.fittedBrowserWindow(), kNoWindow);
    desk.setMaximised(browser, false);
    finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    EXPECT_EQ(desk.resizeCount(), 1);
}

TEST_F(Fitting, ChangeOfWindowClearsTheFittedBrowserWindow) {
    build(1000, 800, 848, 600);
    finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    EXPECT_EQ(finder.fittedBrowserWindow(), browser);
    window("firefox", "Mahjong Orchal - other", 700, 700);
    tick();
    EXPECT_EQ(finder.fittedBrowserWindow(), kNoWindow);
    EXPECT_FALSE(sideIconSeen);
}

// A Chromium window as X11 shows it, without a child window for the page: at any size it draws
// the toolbar and frame of a captured Chromium window (left half aligned left, right half aligned
// right, so the toolbar keeps its ends) around a page of one colour.
class CapturedChromiumLook final : public WindowContent {
public:
    CapturedChromiumLook(PixelBitmap captured, std::int32_t pageTop, std::int32_t frame)
        : captured_(std::move(captured)), pageTop_(pageTop), frame_(frame) {}
    void paint(PixelBitmap& target) override {
        const std::int32_t w = target.width();
        const std::int32_t h = target.height();
        const std::int32_t cw = captured_.width();
        const std::int32_t ch = captured_.height();
        for (std::int32_t y = 0; y < h; ++y) {
            // Toolbar rows as captured; below them the captured frame's middle row; the bottom
            // frame as captured.
            const std::int32_t sy = y < pageTop_ ? y : (y >= h - frame_ ? ch - (h - y) : ch / 2);
            for (std::int32_t x = 0; x < w; ++x) {
                const std::int32_t sx = x < w / 2 ? x : cw - (w - x);
                const bool page = y >= pageTop_ && y < h - frame_ && x >= frame_ && x < w - frame_;
                target.set(x, y, page ? Bgr{0xEE, 0xE6, 0xE0} : captured_.at(sx, sy));
            }
        }
    }

private:
    PixelBitmap captured_;
    std::int32_t pageTop_;
    std::int32_t frame_;
};

TEST_F(Fitting, WithoutAPageAreaWindowThePageIsMeasuredInThePixelsAndSettlesAt848By600) {
    struct Case {
        const char* fixture;
        std::int32_t pageTop;  // rows of tab strip, toolbar and bookmarks bar
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"chromium-900x760.png", 87, 900, 760},
        {"chromium-900x760.png", 87, 870, 700},
        {"chromium-900x760-bookmarks.png", 121, 900, 760},
        {"chromium-900x760-bookmarks.png", 121, 870, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto captured = readPngFile(std::string(WENDREL_SOURCE_DIR) + "/tests/recognition/fixtures/" + c.fixture);
        ASSERT_TRUE(captured);
        if (browser != kNoWindow) desk.destroyWindow(browser);
        browser = desk.createWindow("Chromium", "Mahjong Orchal - Chromium", {50, 20, 50 + c.width, 20 + c.height});
        desk.setContent(browser, std::make_shared<CapturedChromiumLook>(*captured, c.pageTop, 4));
        tick();
        desk.setForegroundDirect(kNoWindow);
        sideIconSeen = true;
        const std::int32_t before = desk.resizeCount();
        const std::int32_t pageWidth = c.width - 8;
        const std::int32_t pageHeight = c.height - c.pageTop - 4;

        // One reading resizes nothing; the same one again does. The height is wrong: shrink to
        // 5 short of 848 and fix the height.
        finder.prepareGameWindow(false, sideIconSeen, areaLocked);
        EXPECT_EQ(finder.fittedBrowserWindow(), browser);
        EXPECT_EQ(desk.resizeCount(), before);
        finder.prepareGameWindow(false, sideIconSeen, areaLocked);
        ScreenRect r = rect(browser);
        EXPECT_EQ(r.right - r.left, c.width - pageWidth + 848 - 5);
        EXPECT_EQ(r.bottom - r.top, c.height - pageHeight + 600);
        // Then grow exact, then nothing.
        for (int i = 0; i < 4; ++i) finder.prepareGameWindow(false, sideIconSeen, areaLocked);
        r = rect(browser);
        EXPECT_EQ(r.right - r.left, 848 + 8);
        EXPECT_EQ(r.bottom - r.top, c.pageTop + 600 + 4);
        EXPECT_EQ(desk.resizeCount() - before, 2);
    }
}

// A window of its own that shows a toolbar's last rows and line across its whole width, as a
// window over the browser's toolbar could.
class BandAndLine final : public WindowContent {
public:
    void paint(PixelBitmap& target) override {
        for (std::int32_t y = 0; y < target.height(); ++y)
            for (std::int32_t x = 0; x < target.width(); ++x)
                target.set(x, y, y + 1 == target.height() ? Bgr{0x90, 0x90, 0x90} : Bgr{0xF0, 0xF0, 0xF0});
    }
};

// Shows each of two looks in turn, one per picture taken.
class AlternatingLook final : public WindowContent {
public:
    AlternatingLook(std::shared_ptr<WindowContent> a, std::shared_ptr<WindowContent> b) : looks_{std::move(a), std::move(b)} {}
    void paint(PixelBitmap& target) override { looks_[paints_++ % 2]->paint(target); }

private:
    std::shared_ptr<WindowContent> looks_[2];
    int paints_ = 0;
};

struct PixelFitting : Fitting {
    std::shared_ptr<WindowContent> look(const char* fixture, std::int32_t pageTop) {
        const auto captured = readPngFile(std::string(WENDREL_SOURCE_DIR) + "/tests/recognition/fixtures/" + fixture);
        EXPECT_TRUE(captured) << fixture;
        return std::make_shared<CapturedChromiumLook>(captured.value_or(PixelBitmap(900, 760)), pageTop, 4);
    }
    // A 900 x 760 Chromium window at (50, 20) whose page is 892 x 669: not yet fitted.
    void open(std::shared_ptr<WindowContent> content) {
        browser = desk.createWindow("Chromium", "Mahjong Orchal - Chromium", {50, 20, 950, 780});
        desk.setContent(browser, std::move(content));
        tick();
        desk.setForegroundDirect(kNoWindow);
        sideIconSeen = true;
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    }
};

// The page is read only while no other window lies over the rows it is read from: the toolbar
// down to the page's first row, and the window's bottom edge.
TEST_F(PixelFitting, NothingIsResizedWhileAnotherWindowLiesOverTheRowsItIsReadFrom) {
    struct Case {
        const char* what;
        ScreenRect cover;
        bool resized;
    };
    const Case cases[] = {
        {"a window over the toolbar, looking like a toolbar's end", {30, 10, 980, 80}, false},
        {"a window over the bottom edge", {30, 770, 980, 800}, false},
        {"a window over the page only", {300, 400, 500, 500}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (browser != kNoWindow) desk.destroyWindow(browser);
        open(look("chromium-900x760.png", 87));
        const WindowHandle cover = desk.createWindow("Cover", "cover", c.cover);
        desk.setContent(cover, std::make_shared<BandAndLine>());
        const std::int32_t before = desk.resizeCount();
        ticks(4);
        EXPECT_EQ(desk.resizeCount() > before, c.resized);
        desk.destroyWindow(cover);
        ticks(2);
        EXPECT_GT(desk.resizeCount(), before) << "not fitted once uncovered";
    }
}

TEST_F(PixelFitting, AResizeNeedsTheSameReadingOnTwoTicksInARow) {
    open(std::make_shared<AlternatingLook>(look("chromium-900x760.png", 87),
                                           look("chromium-900x760-bookmarks.png", 121)));
    ticks(6);
    EXPECT_EQ(desk.resizeCount(), 0);
    EXPECT_FALSE(finder.pageFitStopped());
}

// A page that does not follow the resizes is resized a few times and then left alone, and the
// finder says so; another window starts afresh.
TEST_F(Fitting, ResizingStopsWhenThePageDoesNotSettle) {
    build(1000, 800, 990, 700);
    desk.setStretchWithParent(page, false);
    for (int i = 0; i < 10; ++i) finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    EXPECT_EQ(desk.resizeCount(), GameWindowFinder::kMaxFitResizes);
    EXPECT_TRUE(finder.pageFitStopped());
    window("firefox", "Mahjong Orchal - other", 700, 700);
    tick();
    EXPECT_FALSE(finder.pageFitStopped());
}

TEST_F(Fitting, AChromiumWindowWithoutToolbarIsNotFitted) {
    browser = desk.createWindow("Chromium", "Mahjong Orchal - Chromium", {50, 20, 950, 780});
    tick();
    desk.setForegroundDirect(kNoWindow);
    sideIconSeen = true;
    finder.prepareGameWindow(false, sideIconSeen, areaLocked);
    EXPECT_EQ(finder.fittedBrowserWindow(), kNoWindow);
    EXPECT_EQ(desk.resizeCount(), 0);
}

}  // namespace
