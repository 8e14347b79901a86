#pragma once
// What the control cycle needs of the desktop besides the game window, over the platform's
// input device: the cursor and the user's mouse button; and whether the bug-report window is open.

#include <functional>
#include <string_view>
#include <utility>

#include "app/CycleInterfaces.h"
#include "platform/InputDevice.h"
#include "platform/PlatformHelpers.h"

// The bug-report window's title; while the window is open the control cycle pauses.
inline constexpr std::string_view kBugReportWindowTitle = "Send Bug Report";

class DesktopCyclePort final : public DesktopPort {
public:
    // The bug-report window is the program's own, and `bugReportWindowOpen` says whether it is
    // open: asking the window system would list every top-level window on every tick.
    DesktopCyclePort(InputDevice& input, std::function<bool()> bugReportWindowOpen)
        : input_(input), bugReportWindowOpen_(std::move(bugReportWindowOpen)) {}

    Point cursorPos() override { return input_.cursorPosition(); }
    void setCursorPos(Point screenPoint) override { input_.injectMouseMove(screenPoint); }
    bool isMouseButtonDown() override { return IsMouseButtonDown(input_, false); }
    bool bugReportWindowOpen() override { return bugReportWindowOpen_(); }

private:
    InputDevice& input_;
    std::function<bool()> bugReportWindowOpen_;
};
