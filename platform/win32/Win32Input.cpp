/*
 * Implements InputDevice with SendInput, one event per call. Moves become absolute coordinates
 * normalised over the virtual desktop. The guarded variants compare the current cursor position
 * with the expected one and return kPointerElsewhere without sending when they differ. The cursor
 * can still move between that check and the send.
 */
#include "platform/win32/Win32Input.h"

#include <windows.h>

#include "platform/PlatformHelpers.h"
#include "platform/win32/Win32Capture.h"

namespace {

// Succeeds only when SendInput reports that exactly one event was inserted.
bool sendOne(INPUT& input) { return SendInput(1, &input, sizeof input) == 1; }

DWORD buttonFlag(MouseButton button, bool down) {
    switch (button) {
        case MouseButton::Right: return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
        case MouseButton::Middle: return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
        case MouseButton::Left: break;
    }
    // Left, and any value not matched above, maps to the left-button flags.
    return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
}

}  // namespace

Point Win32Input::cursorPosition() const {
    POINT at{};
    // On failure a default-constructed Point is returned.
    if (!GetCursorPos(&at)) return {};
    return {at.x, at.y};
}

bool Win32Input::injectMouseMove(Point screen) {
    const Region desktop = virtualScreen();
    // Coordinates are taken relative to the virtual desktop's top-left: with a left of -1920,
    // screen x 0 becomes 1920.
    const Point scaled = normaliseAbsoluteMove(screen.x - desktop.left, screen.y - desktop.top,
                                               {desktop.width(), desktop.height()});
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = scaled.x;
    input.mi.dy = scaled.y;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    return sendOne(input);
}

bool Win32Input::injectMouseButton(MouseButton button, bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = buttonFlag(button, down);
    return sendOne(input);
}

InputDevice::Guarded Win32Input::injectMouseMoveFrom(Point expected, Point screen) {
    if (cursorPosition() != expected) return Guarded::kPointerElsewhere;
    return injectMouseMove(screen) ? Guarded::kSent : Guarded::kRefused;
}

InputDevice::Guarded Win32Input::injectMouseButtonAt(Point expected, MouseButton button, bool down) {
    if (cursorPosition() != expected) return Guarded::kPointerElsewhere;
    return injectMouseButton(button, down) ? Guarded::kSent : Guarded::kRefused;
}

void Win32Input::injectKey(VirtualKey key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(key);
    // Key-down sends no flags; key-up sends KEYEVENTF_KEYUP.
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    sendOne(input);
}

bool Win32Input::isPhysicalButtonDown(MouseButton button) const {
    // GetAsyncKeyState tells the physical buttons, whether or not the user swapped them.
    int key = VK_MBUTTON;
    // Any button other than Left or Right reads the middle button.
    if (button == MouseButton::Left) key = VK_LBUTTON;
    if (button == MouseButton::Right) key = VK_RBUTTON;
    // The high bit of GetAsyncKeyState's result is set while the key is down.
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

bool Win32Input::buttonsSwapped() const { return GetSystemMetrics(SM_SWAPBUTTON) != 0; }
