// Clicks with SendInput under Wine on Xvfb and openbox: a press and release at a screen pixel
// reach the window under it at exactly that client point.
#include <windows.h>

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/Win32Capture.h"
#include "platform/win32/Win32Input.h"
#include "tests/win32/TestWindows.h"

namespace {

std::vector<Point> pressedAt;  // client points of the WM_LBUTTONDOWN messages received

LRESULT CALLBACK recordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        pressedAt.push_back({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Win32Input, ClicksLandOnTheExactClientPoint) {
    const WNDCLASSW windowClass = registerTestWindowClass(recordingWindowProc, L"WendrelInputTest");
    ASSERT_NE(windowClass.lpszClassName, nullptr);
    const Point at{301, 207};
    const HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"input", WS_POPUP | WS_VISIBLE,
                                        at.x, at.y, 517, 389, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    pumpMessages();

    Win32Input input;
    for (const Point client : {Point{0, 0}, Point{1, 1}, Point{258, 194}, Point{515, 387}, Point{516, 388},
                               Point{333, 17}, Point{17, 333}}) {
        const Point screen{at.x + client.x, at.y + client.y};
        pressedAt.clear();
        ASSERT_TRUE(input.injectMouseMove(screen));
        const auto moved = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (input.cursorPosition() != screen && std::chrono::steady_clock::now() < moved) pumpMessages();
        EXPECT_EQ(input.cursorPosition(), screen) << client.x << "," << client.y;
        EXPECT_EQ(input.injectMouseButtonAt(screen, MouseButton::Left, true), InputDevice::Guarded::kSent);
        EXPECT_EQ(input.injectMouseButtonAt(screen, MouseButton::Left, false), InputDevice::Guarded::kSent);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pressedAt.empty() && std::chrono::steady_clock::now() < deadline) pumpMessages();
        ASSERT_EQ(pressedAt.size(), 1u) << client.x << "," << client.y;
        EXPECT_EQ(pressedAt.front(), client) << "pressed at " << pressedAt.front().x << "," << pressedAt.front().y;
    }
    // A guarded press while the cursor is elsewhere is not sent.
    EXPECT_EQ(input.injectMouseButtonAt({at.x + 5, at.y + 5}, MouseButton::Left, true),
              InputDevice::Guarded::kPointerElsewhere);
    DestroyWindow(window);
    pumpMessages();
}

// Every column and every row of the virtual screen is reached exactly by an absolute move.
TEST(Win32Input, AbsoluteMovesReachEveryColumnAndRow) {
    Win32Input input;
    const Region desktop = virtualScreen();
    int missed = 0;
    const auto moveTo = [&](Point screen) {
        ASSERT_TRUE(input.injectMouseMove(screen));
        if (input.cursorPosition() != screen) ++missed;
    };
    for (std::int32_t x = desktop.left; x <= desktop.right; ++x) moveTo({x, desktop.top + desktop.height() / 2});
    for (std::int32_t y = desktop.top; y <= desktop.bottom; ++y) moveTo({desktop.left + desktop.width() / 2, y});
    EXPECT_EQ(missed, 0) << "of " << desktop.width() + desktop.height();
}

}  // namespace
