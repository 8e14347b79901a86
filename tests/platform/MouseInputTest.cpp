#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "input/MouseInput.h"
#include "platform/PlatformHelpers.h"
#include "platform/memory/MemoryDesktop.h"
#include "tests/support/ScriptedRandom.h"

namespace {

// The desktop as a window manager whose window `closing` closes right after the first check
// that it exists: the check says yes, every later question finds it gone.
class ClosesAfterTheCheck final : public WindowSystem {
public:
    ClosesAfterTheCheck(MemoryDesktop& desk, WindowHandle closing) : desk_(desk), closing_(closing) {}

    bool isWindow(WindowHandle window) const override {
        const bool exists = desk_.isWindow(window);
        if (window == closing_) desk_.destroyWindow(window);
        return exists;
    }
    WindowHandle desktopWindow() const override { return desk_.desktopWindow(); }
    std::optional<ScreenRect> windowRect(WindowHandle window) const override { return desk_.windowRect(window); }
    bool copyScreen(const Region& region, PixelBitmap& out) override { return desk_.copyScreen(region, out); }
    std::vector<WindowHandle> topLevelWindows() const override { return desk_.topLevelWindows(); }
    std::vector<WindowHandle> descendantWindows(WindowHandle parent) const override {
        return desk_.descendantWindows(parent);
    }
    bool isVisible(WindowHandle window) const override { return desk_.isVisible(window); }
    bool isMinimised(WindowHandle window) const override { return desk_.isMinimised(window); }
    std::string className(WindowHandle window) const override { return desk_.className(window); }
    std::string windowTitle(WindowHandle window) const override { return desk_.windowTitle(window); }
    WindowHandle parentWindow(WindowHandle window) const override { return desk_.parentWindow(window); }
    WindowHandle windowFromPoint(Point screen) const override { return desk_.windowFromPoint(screen); }
    WindowHandle foregroundWindow() const override { return desk_.foregroundWindow(); }
    bool setForegroundWindow(WindowHandle window) override { return desk_.setForegroundWindow(window); }
    bool resizeWindow(WindowHandle window, std::int32_t width, std::int32_t height) override {
        return desk_.resizeWindow(window, width, height);
    }
    ScreenSize screenSize() const override { return desk_.screenSize(); }
    const BrowserClassNames& browserClassNames() const override { return desk_.browserClassNames(); }

private:
    MemoryDesktop& desk_;
    WindowHandle closing_;
};


TEST(NormaliseAbsoluteMove, ScalesToTheWindowsAbsoluteRange) {
    struct Case {
        Point pixel;
        ScreenSize screen;
        Point expected;
    };
    const Case cases[] = {
        {{1919, 1079}, {1920, 1080}, {65502, 65476}},
        {{0, 0}, {1920, 1080}, {0, 0}},
        {{960, 540}, {1920, 1080}, {32768, 32768}},
        {{1, 1}, {1280, 1024}, {52, 64}},
        {{5, 5}, {1, 1}, {0, 0}},  // degenerate screen: no division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normaliseAbsoluteMove(c.pixel.x, c.pixel.y, c.screen), c.expected) << c.pixel.x << "," << c.pixel.y;
    }
}

// Windows maps an absolute coordinate n back to pixel floor(n * W / 65536): every pixel of every
// column and row comes back as itself, on common and odd screen sizes.
TEST(NormaliseAbsoluteMove, WindowsMapsEveryPixelBackToItself) {
    for (const ScreenSize screen : {ScreenSize{1920, 1080}, ScreenSize{1280, 1024}, ScreenSize{3840, 2160},
                                    ScreenSize{1366, 768}, ScreenSize{848, 600}, ScreenSize{7, 3}}) {
        int wrong = 0;
        for (std::int32_t x = 0; x < std::max(screen.width, screen.height); ++x) {
            const Point n = normaliseAbsoluteMove(x, x, screen);
            if (x < screen.width && (n.x > 65535 || static_cast<std::int64_t>(n.x) * screen.width / 65536 != x)) ++wrong;
            if (x < screen.height && (n.y > 65535 || static_cast<std::int64_t>(n.y) * screen.height / 65536 != x)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << screen.width << " x " << screen.height;
    }
}

struct Fixture : ::testing::Test {
    MemoryDesktop desk;
    WindowHandle game = desk.createWindow("Chrome_WidgetWin_1", "game", {200, 100, 1100, 800});
};

using ClickInRect = Fixture;

TEST_F(ClickInRect, EveryPointLiesInsideTheRectangleAndTheCursorReturns) {
    PseudoRandom random(12345);
    MouseInput mouse(desk, desk, desk, random);
    desk.setCursorDirect({7, 9});
    std::set<std::int32_t> xs, ys;
    for (int i = 0; i < 200; ++i) {
        desk.clearInputLog();
        ASSERT_EQ(mouse.clickInRect(game, {10, 10, 13, 13}, MouseButton::Left, true, false, 20, 50, 8), ClickResult::kClicked);
        const auto clicks = desk.clicks();
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].window, game);
        xs.insert(clicks[0].windowPoint.x);
        ys.insert(clicks[0].windowPoint.y);
        EXPECT_EQ(desk.cursorPosition(), (Point{7, 9}));
    }
    EXPECT_EQ(xs, (std::set<std::int32_t>{10, 11, 12}));
    EXPECT_EQ(ys, (std::set<std::int32_t>{10, 11, 12}));
}

TEST_F(ClickInRect, InjectsTheEventsInOrderWithTheirPauses) {
    // r1 = 32767 -> x = 10 + 32767 % 4 = 13; r2 = 5 -> y = 20 + 5 % 3 = 22; hold 8 + 13 % 8 = 13.
    ScriptedRandom random({32767, 5, 13, 3});
    MouseInput mouse(desk, desk, desk, random);
    desk.setCursorDirect({1, 2});
    const std::uint32_t t0 = desk.tickCount();
    ASSERT_EQ(mouse.clickInRect(game, {10, 20, 14, 23}, MouseButton::Left, true, true, 20, 50, 8), ClickResult::kClicked);
    using K = InputRecord::Kind;
    struct Expected {
        K kind;
        Point screen;
        std::uint32_t tick;
    };
    const Expected expected[] = {
        {K::Move, {213, 122}, 0},       {K::ButtonDown, {213, 122}, 50}, {K::ButtonUp, {213, 122}, 63},
        {K::ButtonDown, {213, 122}, 73}, {K::ButtonUp, {213, 122}, 84},  // second hold 8 + 3
        {K::Move, {1, 2}, 104},
    };
    const auto& log = desk.inputLog();
    ASSERT_EQ(log.size(), std::size(expected));
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].kind, expected[i].kind) << i;
        EXPECT_EQ(log[i].screen, expected[i].screen) << i;
        EXPECT_EQ(log[i].tick - t0, expected[i].tick) << i;
        if (log[i].kind != K::Move) {
            EXPECT_EQ(log[i].button, MouseButton::Left) << i;
        }
    }
}

TEST_F(ClickInRect, SwappedButtonsExchangeLeftAndRightButNotMiddle) {
    desk.setButtonsSwapped(true);
    PseudoRandom random(1);
    MouseInput mouse(desk, desk, desk, random);
    const std::pair<MouseButton, MouseButton> cases[] = {
        {MouseButton::Left, MouseButton::Right},
        {MouseButton::Right, MouseButton::Left},
        {MouseButton::Middle, MouseButton::Middle},
    };
    for (const auto& [asked, injected] : cases) {
        desk.clearInputLog();
        ASSERT_EQ(mouse.clickInRect(game, {0, 0, 50, 50}, asked, false, false, 0, 0, 8), ClickResult::kClicked);
        const auto& log = desk.inputLog();
        ASSERT_EQ(log.size(), 3u);  // move, down, up: no cursor restore
        EXPECT_EQ(log[1].button, injected);
        EXPECT_EQ(log[2].button, injected);
        EXPECT_EQ(log[2].kind, InputRecord::Kind::ButtonUp);
    }
}

TEST_F(ClickInRect, AVanishedWindowGetsNothingAndTheCursorStays) {
    PseudoRandom random(1);
    MouseInput mouse(desk, desk, desk, random);
    desk.setCursorDirect({33, 44});
    desk.destroyWindow(game);
    const std::uint32_t t0 = desk.tickCount();
    EXPECT_EQ(mouse.clickInRect(game, {10, 10, 13, 13}, MouseButton::Left, true, false, 20, 50, 8), ClickResult::kRefused);
    EXPECT_TRUE(desk.inputLog().empty());
    EXPECT_EQ(desk.cursorPosition(), (Point{33, 44}));
    EXPECT_EQ(desk.tickCount(), t0);
}

TEST_F(ClickInRect, AWindowClosingRightAfterTheCheckGetsNothingAndTheCursorStays) {
    PseudoRandom random(1);
    ClosesAfterTheCheck windows(desk, game);
    MouseInput mouse(windows, desk, desk, random);
    desk.setCursorDirect({33, 44});
    const std::uint32_t t0 = desk.tickCount();
    EXPECT_EQ(mouse.clickInRect(game, {10, 10, 13, 13}, MouseButton::Left, true, false, 20, 50, 8), ClickResult::kRefused);
    EXPECT_FALSE(desk.isWindow(game));
    EXPECT_TRUE(desk.inputLog().empty());
    EXPECT_EQ(desk.cursorPosition(), (Point{33, 44}));
    EXPECT_EQ(desk.tickCount(), t0);
}

// The user presses a button at a moment of the click's pauses (ticks after the call starts: the
// cursor moves at 0, the press follows the 50 ms pause, the release 8 ms later, the cursor
// returns 20 ms after that). No press or release is injected while the user holds a button, and
// the cursor stays where it is under the user's hold.
TEST_F(ClickInRect, TheUsersHoldWinsOverTheClick) {
    using K = InputRecord::Kind;
    struct Case {
        const char* name;
        std::uint32_t holdAt;  // 0: no hold
        MouseButton held;
        bool doubleClick;
        bool result;
        std::vector<K> events;
    };
    const Case cases[] = {
        {"no hold", 0, MouseButton::Left, false, true, {K::Move, K::ButtonDown, K::ButtonUp, K::Move}},
        {"hold during the pause before the press", 31, MouseButton::Left, false, false, {K::Move}},
        {"right button held before the press", 50, MouseButton::Right, false, false, {K::Move}},
        {"hold after the release", 60, MouseButton::Left, false, true, {K::Move, K::ButtonDown, K::ButtonUp}},
        {"hold between the two presses of a double click", 60, MouseButton::Left, true, false,
         {K::Move, K::ButtonDown, K::ButtonUp}},
    };
    for (const Case& c : cases) {
        MemoryDesktop d;
        const WindowHandle w = d.createWindow("Chrome_WidgetWin_1", "game", {200, 100, 1100, 800});
        ScriptedRandom random({0, 0, 0, 0});
        MouseInput mouse(d, d, d, random);
        d.setCursorDirect({7, 9});
        const std::uint32_t t0 = d.tickCount();
        if (c.holdAt != 0) {
            d.setTickListener([&](std::uint32_t tick) {
                if (tick - t0 >= c.holdAt) d.setUserButton(c.held, true);
            });
        }
        EXPECT_EQ(mouse.clickInRect(w, {10, 10, 13, 13}, MouseButton::Left, true, c.doubleClick, 20, 50, 8),
                  c.result ? ClickResult::kClicked : ClickResult::kRefused)
            << c.name;
        std::vector<K> events;
        for (const InputRecord& r : d.inputLog()) events.push_back(r.kind);
        EXPECT_EQ(events, c.events) << c.name;
        if (c.holdAt != 0) {
            EXPECT_TRUE(d.isPhysicalButtonDown(c.held)) << c.name << ": the user's hold stands";
            EXPECT_EQ(d.cursorPosition(), (Point{210, 110})) << c.name;
        }
    }
}

// The user moves the pointer at a moment of a click (ticks as above: the move at 0, the press at
// 50, the release at 58, the move back at 78), or between two clicks. From then on the program
// moves nothing: no press, no move back; a press already made is still released.
TEST_F(ClickInRect, TheUsersMoveEndsTheClickAndNothingIsPutBack) {
    using K = InputRecord::Kind;
    constexpr Point kUser{900, 20};
    struct Case {
        const char* name;
        std::uint32_t moveAt;  // ticks after the second click began; 0: before it
        ClickResult result;
        std::vector<K> events;  // of the second click
    };
    const Case cases[] = {
        {"between two clicks", 0, ClickResult::kUserTookMouse, {}},
        {"during the pause before the press", 20, ClickResult::kUserTookMouse, {K::Move}},
        {"during the press", 55, ClickResult::kUserTookMouse, {K::Move, K::ButtonDown, K::ButtonUp}},
        {"before the move back", 70, ClickResult::kUserTookMouse, {K::Move, K::ButtonDown, K::ButtonUp}},
    };
    for (const Case& c : cases) {
        MemoryDesktop d;
        const WindowHandle w = d.createWindow("Chrome_WidgetWin_1", "game", {200, 100, 1100, 800});
        ScriptedRandom random({0, 0, 0, 0, 0, 0});
        MouseInput mouse(d, d, d, random);
        d.setCursorDirect({7, 9});
        mouse.claimPointer();
        ASSERT_EQ(mouse.clickInRect(w, {10, 10, 13, 13}, MouseButton::Left, true, false, 20, 50, 8),
                  ClickResult::kClicked);
        d.clearInputLog();
        const std::uint32_t t0 = d.tickCount();
        if (c.moveAt == 0) d.setCursorDirect(kUser);
        bool moved = c.moveAt == 0;
        d.setTickListener([&](std::uint32_t tick) {
            if (!moved && tick - t0 >= c.moveAt) {
                d.setCursorDirect(kUser);
                moved = true;
            }
        });
        EXPECT_EQ(mouse.clickInRect(w, {20, 20, 23, 23}, MouseButton::Left, true, false, 20, 50, 8), c.result)
            << c.name;
        std::vector<K> events;
        for (const InputRecord& r : d.inputLog()) events.push_back(r.kind);
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(d.cursorPosition(), kUser) << c.name;
        EXPECT_FALSE(d.isPhysicalButtonDown(MouseButton::Left)) << c.name;
        EXPECT_FALSE(mouse.pointerWhereLeft()) << c.name;
        // Claimed again, the pointer's place is the program's to leave and click from.
        mouse.claimPointer();
        d.setTickListener(nullptr);
        EXPECT_EQ(mouse.clickInRect(w, {20, 20, 23, 23}, MouseButton::Left, true, false, 20, 50, 8),
                  ClickResult::kClicked) << c.name;
        EXPECT_EQ(d.cursorPosition(), kUser) << c.name;
    }
}

// The press check is asked right before each press: a target found hidden gets no press, and
// the cursor is put back.
TEST_F(ClickInRect, APressKeptBackByThePressCheckIsNotMade) {
    PseudoRandom random(1);
    MouseInput mouse(desk, desk, desk, random);
    desk.setCursorDirect({33, 44});
    int asked = 0;
    bool coverAtPause = false;
    mouse.setPressCheck([&] {
        ++asked;
        return TopLevelWindow(desk, desk.windowFromPoint(desk.cursorPosition())) == game;
    });
    desk.setTickListener([&](std::uint32_t) {
        if (coverAtPause) desk.createWindow("Other", "raised over the target", {200, 100, 400, 300});
        coverAtPause = false;
    });
    ASSERT_EQ(mouse.clickInRect(game, {10, 10, 13, 13}, MouseButton::Left, true, false, 20, 50, 8), ClickResult::kClicked);
    EXPECT_EQ(asked, 1);
    desk.clearInputLog();
    coverAtPause = true;
    EXPECT_EQ(mouse.clickInRect(game, {10, 10, 13, 13}, MouseButton::Left, true, false, 20, 50, 8),
              ClickResult::kTargetHidden);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(desk.clicks().empty());
    EXPECT_EQ(desk.cursorPosition(), (Point{33, 44}));
}

// The window system refuses an event of the click: the click fails, and nothing more is injected.
TEST_F(ClickInRect, RefusedInputEndsTheClickWithNoButtonLeftDown) {
    using K = InputRecord::Kind;
    struct Case {
        const char* name;
        std::uint32_t refuseAt;  // ticks after the call starts; 0: from the start
        std::vector<K> events;
    };
    const Case cases[] = {
        {"the move", 0, {}},
        {"the press", 20, {K::Move}},
        {"the release", 55, {K::Move, K::ButtonDown}},
        {"the move back", 70, {K::Move, K::ButtonDown, K::ButtonUp}},
    };
    for (const Case& c : cases) {
        MemoryDesktop d;
        const WindowHandle w = d.createWindow("Chrome_WidgetWin_1", "game", {200, 100, 1100, 800});
        ScriptedRandom random({0, 0, 0});
        MouseInput mouse(d, d, d, random);
        d.setCursorDirect({7, 9});
        const std::uint32_t t0 = d.tickCount();
        d.setInputRefused(c.refuseAt == 0);
        d.setTickListener([&](std::uint32_t tick) {
            if (tick - t0 >= c.refuseAt) d.setInputRefused(true);
        });
        EXPECT_EQ(mouse.clickInRect(w, {10, 10, 13, 13}, MouseButton::Left, true, false, 20, 50, 8),
                  ClickResult::kInputFailed)
            << c.name;
        std::vector<K> events;
        for (const InputRecord& r : d.inputLog()) events.push_back(r.kind);
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST_F(ClickInRect, AWindowClosingDuringThePauseGetsNoPress) {
    PseudoRandom random(1);
    MouseInput mouse(desk, desk, desk, random);
    desk.setCursorDirect({33, 44});
    desk.setTickListener([&](std::uint32_t) { desk.destroyWindow(game); });
    EXPECT_EQ(mouse.clickInRect(game, {10, 10, 13, 13}, MouseButton::Left, true, false, 20, 50, 8), ClickResult::kRefused);
    EXPECT_TRUE(desk.clicks().empty());
    EXPECT_EQ(desk.cursorPosition(), (Point{33, 44}));
}

TEST_F(ClickInRect, AnEmptyRectangleClicksItsCornerInsteadOfDividingByZero) {
    ScriptedRandom random({32767, 32767});
    MouseInput mouse(desk, desk, desk, random);
    ASSERT_EQ(mouse.clickInRect(game, {30, 40, 30, 40}, MouseButton::Left, false, false, 0, 0, 8), ClickResult::kClicked);
    ASSERT_EQ(desk.clicks().size(), 1u);
    EXPECT_EQ(desk.clicks()[0].windowPoint, (Point{30, 40}));
}

TEST_F(ClickInRect, WindowPointToScreenUsesTheOuterFrame) {
    PseudoRandom random(1);
    MouseInput mouse(desk, desk, desk, random);
    EXPECT_EQ(mouse.windowPointToScreen(game, {3, 4}), (Point{203, 104}));
    desk.destroyWindow(game);
    EXPECT_EQ(mouse.windowPointToScreen(game, {3, 4}), std::nullopt);
    mouse.moveCursorTo(640, 512);
    EXPECT_EQ(desk.cursorPosition(), (Point{640, 512}));
    EXPECT_EQ(desk.inputLog().size(), 1u);
}

TEST(PseudoRandom, FollowsTheClassicSequence) {
    PseudoRandom random(1);
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), 18467);
    EXPECT_EQ(random.next(), 6334);
}

}  // namespace
