#pragma once
// Waiting with event pumping, the logical mouse-button test, two window helpers and the Windows
// absolute-move scale.

#include <cstdint>
#include <optional>

#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/InputDevice.h"
#include "platform/WindowSystem.h"

// Handles every pending GUI event and returns; never blocks. User-interface thread only.
void pumpMessages(EventPump& pump);

// Pumps events and sleeps 1 ms at a time until `milliseconds` have passed on the tick counter
// (unsigned difference, so a wrap is harmless). Returns the milliseconds that actually passed.
// 0 returns at once without pumping. User-interface thread only.
std::uint32_t WaitPumping(EventPump& pump, Clock& clock, std::uint32_t milliseconds);

// True while the logical primary (secondary false) or secondary (true) button is held down;
// with swapped buttons the primary is the physical right button.
bool IsMouseButtonDown(const InputDevice& input, bool secondary);

// True while any physical mouse button (left, right or middle) is held down.
bool isAnyMouseButtonDown(const InputDevice& input);

// The last window up the parent chain before the chain ends or reaches the desktop window;
// kNoWindow for a window that does not exist.
WindowHandle TopLevelWindow(const WindowSystem& windows, WindowHandle window);

// Whether a window shown in front of the top-level window that holds `window` overlaps `area`
// (screen coordinates, inclusive edges); nothing when that top-level window is not in the
// stacking order (WindowSystem::windowsInFront).
std::optional<bool> coveredInFront(const WindowSystem& windows, WindowHandle window, const Region& area);

// Snapshot coordinates to screen coordinates: the point moved by the top-left corner of the
// window's outer rectangle; nothing for a window that does not exist.
std::optional<Point> WindowToScreen(const WindowSystem& windows, WindowHandle window, Point point);

// The Windows absolute-move scale (SendInput with MOUSEEVENTF_ABSOLUTE): pixel (x, y) of a W x H
// screen as ceil(x * 65536 / W) and ceil(y * 65536 / H), the one rounding that Windows maps back to
// the same pixel (floor(n * W / 65536)) on every column and row; 65535 / (W - 1) or a rounding
// down lands some pixels one off. A screen 1 pixel wide or high maps to 0.
Point normaliseAbsoluteMove(std::int32_t x, std::int32_t y, ScreenSize screen);
