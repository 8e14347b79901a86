#include "app/gui/MainMenus.h"

#include <wx/menu.h>

#include <string>

#include "app/MainCommands.h"
#include "ui/SkinLayout.h"

wxMenuBar* CreateMainMenuBar() {
    auto* options = new wxMenu;
    options->Append(MenuItemId(kCmdProgramOptions), "Program options");
    options->AppendSeparator();
    options->Append(MenuItemId(kCmdRequestFeature), "Request a feature");

    auto* rooms = new wxMenu;
    rooms->Append(MenuItemId(kCmdGamePage), "Lumora");

    auto* help = new wxMenu;
    help->Append(MenuItemId(kCmdAbout), std::string("About ") + skin::kProgramName);
    help->AppendSeparator();
    help->Append(MenuItemId(kCmdWebsite), "Website");
    help->Append(MenuItemId(kCmdInstructions), "Instructions");
    help->AppendSeparator();
    help->Append(MenuItemId(kCmdBugReport), "&Submit a bug report");

    auto* bar = new wxMenuBar;
    bar->Append(options, "Options");
    bar->Append(rooms, "Rooms");
    bar->Append(help, "Help");
    return bar;
}

wxMenu* CreateTrayMenu() {
    auto* menu = new wxMenu;
    menu->Append(MenuItemId(kCmdTrayRestore), "Restore");
    menu->AppendSeparator();
    menu->Append(MenuItemId(kCmdTrayOptions), "Options");
    menu->AppendSeparator();
    menu->Append(MenuItemId(kCmdExit), "Exit");
    return menu;
}
