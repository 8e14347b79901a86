#include "app/gui/TrayIcon.h"

#include <wx/menu.h>

#include "app/gui/MainMenus.h"

TrayIcon::TrayIcon(std::function<void(int)> onCommand, std::function<void()> onLeftPress)
    : onCommand_(std::move(onCommand)), onLeftPress_(std::move(onLeftPress)) {
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { onCommand_(commandOfMenuItem(event.GetId())); });
    // Handled, so wx does not turn a single press into a double-click.
    Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) { onLeftPress_(); });
}

wxMenu* TrayIcon::CreatePopupMenu() { return createTrayMenu(); }
