// Screen copies with BitBlt under Wine on Xvfb and openbox: a window's client area comes back
// exactly, also in a region that crosses the screen's edges (the part off the screen black, where
// an unclipped BitBlt gives an all-black copy).
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/Win32Capture.h"
#include "tests/win32/TestWindows.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 150;

// The test picture: every pixel differs from its neighbours.
Bgr patternAt(int x, int y) {
    return {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 5 + 3 * x),
            static_cast<std::uint8_t>((x ^ y) * 3)};
}

LRESULT CALLBACK patternWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Bgr c = patternAt(x, y);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = c.blue;
            p[1] = c.green;
            p[2] = c.red;
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, pixels.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
    return 0;
}

// Pixels of `copy` (of screen region `region`) that differ from the window's picture (its client
// area at `client`), and of those off the screen that are not black. Every pixel of the region on
// the screen lies in the window.
int differingPixels(const PixelBitmap& copy, const Region& region, Point client, const Region& screen) {
    int differ = 0;
    for (int y = region.top; y <= region.bottom; ++y) {
        for (int x = region.left; x <= region.right; ++x) {
            const bool onScreen = x >= screen.left && x <= screen.right && y >= screen.top && y <= screen.bottom;
            const Bgr expected = onScreen ? patternAt(x - client.x, y - client.y) : Bgr{};
            if (copy.at(x - region.left, y - region.top) != expected) ++differ;
        }
    }
    return differ;
}

TEST(Win32Capture, WindowComesBackExactlyAlsoPartlyOffTheScreen) {
    const WNDCLASSW windowClass = registerTestWindowClass(patternWindowProc, L"WendrelCaptureTest");
    ASSERT_NE(windowClass.lpszClassName, nullptr);
    const Region screen = virtualScreen();
    ASSERT_GT(screen.width(), kWidth);

    // The window lies on the screen (Wine keeps windows there); the copied region is the
    // window's client area shifted by `shift`, over the screen's edges in the last two cases.
    struct Case {
        const char* name;
        Point at;
        Point shift;
    };
    const Case cases[] = {
        {"on the screen", {100, 120}, {0, 0}},
        {"over the left and top edges", {screen.left, screen.top}, {-60, -40}},
        {"over the right and bottom edges", {screen.right - kWidth + 1, screen.bottom - kHeight + 1}, {60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"capture", WS_POPUP | WS_VISIBLE,
                                            c.at.x, c.at.y, kWidth, kHeight, nullptr, nullptr, windowClass.hInstance,
                                            nullptr);
        ASSERT_NE(window, nullptr);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        const Point client{origin.x, origin.y};
        ASSERT_EQ(client, c.at);
        const Region region{client.x + c.shift.x, client.y + c.shift.y, client.x + c.shift.x + kWidth - 1,
                            client.y + c.shift.y + kHeight - 1};

        // The window is shown and drawn asynchronously: copy until it is there, within a generous deadline.
        Win32Capture capture;
        PixelBitmap copy;
        int differ = kWidth * kHeight;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (differ != 0 && std::chrono::steady_clock::now() < deadline) {
            pumpMessages();
            ASSERT_TRUE(capture.copyScreen(region, copy));
            differ = differingPixels(copy, region, client, screen);
        }
        EXPECT_EQ(differ, 0) << "region from " << region.left << "," << region.top;
        DestroyWindow(window);
        pumpMessages();
    }
}

}  // namespace
