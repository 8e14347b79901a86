#pragma once
// What the control cycle needs of the desktop besides the game window, over the platform's
// window system and input device: the cursor, the user's mouse button and the bug-report window.

#include <string_view>

#include "app/CycleInterfaces.h"
#include "platform/InputDevice.h"
#include "platform/PlatformHelpers.h"
#include "platform/WindowSystem.h"

// The bug-report window: while one is open the control cycle pauses.
inline constexpr std::string_view kBugReportWindowClass = "libBRDlg";
inline constexpr std::string_view kBugReportWindowTitle = "Send Bug Report";

class DesktopCyclePort final : public DesktopPort {
public:
    DesktopCyclePort(WindowSystem& windows, InputDevice& input) : windows_(windows), input_(input) {}

    Point cursorPos() override { return input_.cursorPosition(); }
    void setCursorPos(Point screenPoint) override { input_.injectMouseMove(screenPoint); }
    bool isMouseButtonDown() override { return IsMouseButtonDown(input_, false); }
    bool bugReportWindowOpen() override {
        for (WindowHandle window : windows_.topLevelWindows()) {
            if (windows_.className(window) == kBugReportWindowClass &&
                windows_.windowTitle(window) == kBugReportWindowTitle) {
                return true;
            }
        }
        return false;
    }

private:
    WindowSystem& windows_;
    InputDevice& input_;
};
