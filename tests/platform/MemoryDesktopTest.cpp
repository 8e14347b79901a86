#include <gtest/gtest.h>

#include "platform/memory/MemoryDesktop.h"

namespace {

constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kBlue{255, 0, 0};
constexpr Bgr kGreen{0, 255, 0};

// Paints a 2 x 2 checker of two colours and remembers the input it receives.
class RecordingContent : public WindowContent {
public:
    void paint(PixelBitmap& target) override {
        for (std::int32_t y = 0; y < target.height(); ++y)
            for (std::int32_t x = 0; x < target.width(); ++x) target.set(x, y, ((x + y) % 2) ? kGreen : kBlue);
    }
    void mouseButton(MouseButton button, bool down, Point windowPoint) override {
        buttons.push_back({button, down, windowPoint});
    }
    void key(VirtualKey key, bool down) override { keys.emplace_back(key, down); }
    struct Press {
        MouseButton button;
        bool down;
        Point at;
    };
    std::vector<Press> buttons;
    std::vector<std::pair<VirtualKey, bool>> keys;
};

TEST(MemoryDesktop, ListsTopLevelWindowsFrontToBackAndFollowsRaiseAndLower) {
    MemoryDesktop desk;
    const WindowHandle a = desk.createWindow("A", "a", {0, 0, 100, 100});
    const WindowHandle b = desk.createWindow("B", "b", {0, 0, 100, 100});
    const WindowHandle child = desk.createWindow("C", "", {10, 10, 20, 20}, a);
    EXPECT_EQ(desk.topLevelWindows(), (std::vector<WindowHandle>{b, a}));
    desk.raiseWindow(a);
    EXPECT_EQ(desk.topLevelWindows(), (std::vector<WindowHandle>{a, b}));
    desk.lowerWindow(a);
    EXPECT_EQ(desk.topLevelWindows(), (std::vector<WindowHandle>{b, a}));
    EXPECT_EQ(desk.parentWindow(child), a);
    EXPECT_EQ(desk.parentWindow(a), MemoryDesktop::kDesktop);
    EXPECT_EQ(desk.parentWindow(MemoryDesktop::kDesktop), kNoWindow);
    EXPECT_EQ(desk.descendantWindows(a), (std::vector<WindowHandle>{child}));

    // An always-on-top window stays in front of raised and new windows.
    const WindowHandle own = desk.createWindow("Own", "own", {0, 0, 10, 10});
    desk.setTopmost(own, true);
    desk.raiseWindow(a);
    const WindowHandle late = desk.createWindow("Late", "late", {0, 0, 10, 10});
    EXPECT_EQ(desk.topLevelWindows(), (std::vector<WindowHandle>{own, late, a, b}));
    desk.lowerWindow(own);
    EXPECT_EQ(desk.topLevelWindows().front(), own);
    desk.destroyWindow(own);
    desk.destroyWindow(late);

    desk.destroyWindow(a);
    EXPECT_FALSE(desk.isWindow(a));
    EXPECT_FALSE(desk.isWindow(child));
    EXPECT_EQ(desk.topLevelWindows(), (std::vector<WindowHandle>{b}));
    EXPECT_EQ(desk.windowRect(a), std::nullopt);
    EXPECT_EQ(desk.className(a), "");
    EXPECT_EQ(desk.parentWindow(a), kNoWindow);
}

TEST(MemoryDesktop, ComposesWindowsInStackingOrderAndFillsOffScreenParts) {
    MemoryDesktop desk({200, 100}, kRed);
    const WindowHandle back = desk.createWindow("Back", "back", {10, 10, 60, 60});
    desk.setFill(back, kGreen);
    const WindowHandle front = desk.createWindow("Front", "front", {40, 40, 90, 90});
    desk.setFill(front, kBlue);
    const WindowHandle hidden = desk.createWindow("Hidden", "hidden", {0, 0, 200, 100});
    desk.setMinimised(hidden, true);

    PixelBitmap shot;
    ASSERT_TRUE(desk.copyScreen({-5, -5, 99, 104}, shot));
    ASSERT_EQ(shot.width(), 105);
    ASSERT_EQ(shot.height(), 110);
    struct Case {
        Point screen;
        Bgr expected;
    };
    const Case cases[] = {
        {{-1, -1}, Bgr{}},   // off the screen: black
        {{0, 0}, kRed},      // desktop background
        {{10, 10}, kGreen},  // back window's corner
        {{59, 39}, kGreen},
        {{40, 40}, kBlue},   // overlap: the front window wins
        {{59, 59}, kBlue},
        {{89, 89}, kBlue},
        {{90, 90}, kRed},    // right and bottom are one beyond the window
        {{50, 99}, kRed},
        {{50, 100}, Bgr{}},  // below the 100-pixel screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shot.at(c.screen.x + 5, c.screen.y + 5), c.expected) << c.screen.x << "," << c.screen.y;
    }

    desk.raiseWindow(back);
    ASSERT_TRUE(desk.copyScreen({50, 50, 50, 50}, shot));
    EXPECT_EQ(shot.at(0, 0), kGreen);
}

TEST(MemoryDesktop, ChildWindowsAreClippedToTheirParentAndPaintedByContent) {
    MemoryDesktop desk({100, 100}, kRed);
    const WindowHandle top = desk.createWindow("Top", "top", {0, 0, 50, 50});
    desk.setFill(top, kGreen);
    const WindowHandle page = desk.createWindow("Page", "", {20, 20, 80, 80}, top);
    desk.setContent(page, std::make_shared<RecordingContent>());
    const PixelBitmap screen = desk.composeScreen();
    EXPECT_EQ(screen.at(20, 20), kBlue);   // content pixel (0, 0)
    EXPECT_EQ(screen.at(21, 20), kGreen);  // content pixel (1, 0)
    EXPECT_EQ(screen.at(49, 49), kBlue);
    EXPECT_EQ(screen.at(50, 50), kRed);    // outside the parent: clipped
    EXPECT_EQ(desk.windowFromPoint({30, 30}), page);
    EXPECT_EQ(desk.windowFromPoint({5, 5}), top);
    EXPECT_EQ(desk.windowFromPoint({70, 70}), MemoryDesktop::kDesktop);
}

TEST(MemoryDesktop, AButtonHasOneStateForTheUserAndInjectedEvents) {
    MemoryDesktop desk;
    const WindowHandle w = desk.createWindow("W", "w", {0, 0, 400, 400});
    const auto content = std::make_shared<RecordingContent>();
    desk.setContent(w, content);
    desk.injectMouseMove({50, 50});
    desk.setUserButton(MouseButton::Left, true);
    // A press while the user holds the button is dropped; the release that follows ends the hold.
    desk.injectMouseButton(MouseButton::Left, true);
    EXPECT_TRUE(desk.isPhysicalButtonDown(MouseButton::Left));
    EXPECT_TRUE(desk.clicks().empty());
    ASSERT_EQ(desk.inputLog().size(), 2u);
    EXPECT_TRUE(desk.inputLog()[1].dropped);
    desk.injectMouseButton(MouseButton::Left, false);
    EXPECT_FALSE(desk.isPhysicalButtonDown(MouseButton::Left));
    ASSERT_EQ(content->buttons.size(), 1u);
    EXPECT_FALSE(content->buttons[0].down);
    // Another button is independent of it.
    desk.setUserButton(MouseButton::Right, true);
    desk.injectMouseButton(MouseButton::Left, true);
    desk.injectMouseButton(MouseButton::Left, false);
    EXPECT_TRUE(desk.isPhysicalButtonDown(MouseButton::Right));
    EXPECT_EQ(desk.clicks().size(), 1u);
}

TEST(MemoryDesktop, RoutesAndRecordsInputAtTheWindowUnderTheCursor) {
    MemoryDesktop desk;
    const WindowHandle back = desk.createWindow("Back", "back", {100, 100, 400, 400});
    const auto content = std::make_shared<RecordingContent>();
    desk.setContent(back, content);
    const WindowHandle front = desk.createWindow("Front", "front", {300, 300, 500, 500});
    desk.setTickCount(5000);

    desk.injectMouseMove({350, 350});  // over the overlap: the front window gets it
    desk.injectMouseButton(MouseButton::Right, true);
    desk.injectMouseButton(MouseButton::Right, false);
    desk.injectMouseMove({150, 160});
    desk.injectMouseButton(MouseButton::Left, true);
    EXPECT_TRUE(desk.isPhysicalButtonDown(MouseButton::Left));
    desk.advance(10);
    desk.injectMouseButton(MouseButton::Left, false);
    EXPECT_FALSE(desk.isPhysicalButtonDown(MouseButton::Left));
    desk.injectMouseMove({5000, -20});  // clamped to the screen

    const auto& log = desk.inputLog();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[1].kind, InputRecord::Kind::ButtonDown);
    EXPECT_EQ(log[1].window, front);
    EXPECT_EQ(log[1].button, MouseButton::Right);
    EXPECT_EQ(log[4].kind, InputRecord::Kind::ButtonDown);
    EXPECT_EQ(log[4].window, back);
    EXPECT_EQ(log[4].screen, (Point{150, 160}));
    EXPECT_EQ(log[4].windowPoint, (Point{50, 60}));
    EXPECT_EQ(log[4].tick, 5000u);
    EXPECT_EQ(log[5].kind, InputRecord::Kind::ButtonUp);
    EXPECT_EQ(log[5].tick, 5010u);
    EXPECT_EQ(log[6].screen, (Point{1279, 0}));
    ASSERT_EQ(desk.clicks().size(), 2u);

    ASSERT_EQ(content->buttons.size(), 2u);  // the presses on the front window never reached it
    EXPECT_EQ(content->buttons[0].at, (Point{50, 60}));
    EXPECT_TRUE(content->buttons[0].down);
    EXPECT_FALSE(content->buttons[1].down);
    // A press activates and raises the window it lands on.
    EXPECT_EQ(desk.foregroundWindow(), back);
    EXPECT_EQ(desk.topLevelWindows().front(), back);

    desk.setForegroundWindow(front);
    desk.injectKey(VirtualKey::Digit0, true);
    EXPECT_TRUE(content->keys.empty());
    desk.setForegroundWindow(back);
    desk.injectKey(VirtualKey::Control, true);
    ASSERT_EQ(content->keys.size(), 1u);
    EXPECT_EQ(desk.inputLog().back().window, back);
}

TEST(MemoryDesktop, ResizeStretchesMarkedChildrenAndMoveCarriesThem) {
    MemoryDesktop desk;
    const WindowHandle browser = desk.createWindow("Chrome_WidgetWin_1", "game", {100, 50, 1100, 850});
    const WindowHandle page = desk.createWindow("Chrome_RenderWidgetHostHWND", "", {105, 150, 1095, 850}, browser);
    const WindowHandle fixed = desk.createWindow("Toolbar", "", {105, 60, 200, 90}, browser);
    desk.setStretchWithParent(page, true);
    ASSERT_TRUE(desk.resizeWindow(browser, 853, 700));
    EXPECT_EQ(desk.resizeCount(), 1);
    EXPECT_EQ(desk.windowRect(page), (ScreenRect{105, 150, 948, 750}));
    EXPECT_EQ(desk.windowRect(fixed), (ScreenRect{105, 60, 200, 90}));
    desk.setWindowRect(browser, {0, 0, 853, 700});
    EXPECT_EQ(desk.windowRect(page), (ScreenRect{5, 100, 848, 700}));
    EXPECT_EQ(desk.resizeCount(), 1);
    EXPECT_FALSE(desk.resizeWindow(9999, 10, 10));
}

TEST(MemoryDesktop, VirtualClockAdvancesOnSleepAndDrivesLocalTime) {
    MemoryDesktop desk;
    desk.setTickCount(0xFFFFFFF0u);
    desk.setLocalTimeBase({2026, 12, 31, 23, 59, 59, 500});
    std::vector<std::uint32_t> heard;
    desk.setTickListener([&](std::uint32_t t) { heard.push_back(t); });
    desk.sleep(0x20);
    EXPECT_EQ(desk.tickCount(), 0x10u);  // wrapped
    EXPECT_EQ(heard, (std::vector<std::uint32_t>{0x10u}));
    EXPECT_EQ(desk.localTime(), (LocalDateTime{2026, 12, 31, 23, 59, 59, 532}));
    desk.advance(500);
    EXPECT_EQ(desk.localTime(), (LocalDateTime{2027, 1, 1, 0, 0, 0, 32}));
}

}  // namespace
