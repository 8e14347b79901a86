#pragma once
// The icon in the desktop's notification area while the main window is minimised into it. Its
// menu (right button) sends the tray menu's commands; each press of the left button is reported
// on its own, since GTK's tray icon reports single presses only (two of them make the
// double-click).

#include <functional>

#include <wx/taskbar.h>

class TrayIcon final : public wxTaskBarIcon {
public:
    TrayIcon(std::function<void(int)> onCommand, std::function<void()> onLeftPress);

protected:
    wxMenu* CreatePopupMenu() override;

private:
    std::function<void(int)> onCommand_;
    std::function<void()> onLeftPress_;
};
