/*
 * Builds the main menu bar and the tray menu. Each item's id comes from menuItemId, so the
 * handlers turn it back with commandOfMenuItem.
 */
#include "app/gui/MainMenus.h"

#include <wx/menu.h>

#include <string>

#include "app/MainCommands.h"
#include "ui/SkinLayout.h"

wxMenuBar* createMainMenuBar() {
    auto* options = new wxMenu;
    options->Append(menuItemId(kCmdProgramOptions), "Program options");
    options->AppendSeparator();
    options->Append(menuItemId(kCmdRequestFeature), "Request a feature");

    auto* rooms = new wxMenu;
    rooms->Append(menuItemId(kCmdGamePage), "Lumora");

    auto* help = new wxMenu;
    // The label uses the program's name from the skin layout.
    help->Append(menuItemId(kCmdAbout), std::string("About ") + skin::kProgramName);
    help->AppendSeparator();
    help->Append(menuItemId(kCmdWebsite), "Website");
    help->Append(menuItemId(kCmdInstructions), "Instructions");
    help->AppendSeparator();
    // The & makes S the item's keyboard mnemonic.
    help->Append(menuItemId(kCmdBugReport), "&Submit a bug report");

    auto* bar = new wxMenuBar;
    bar->Append(options, "Options");
    bar->Append(rooms, "Rooms");
    bar->Append(help, "Help");
    // The bar owns its menus; whoever takes the bar takes them too.
    return bar;
}

wxMenu* createTrayMenu() {
    // Each call builds a new menu, which wxTaskBarIcon deletes after showing it.
    auto* menu = new wxMenu;
    menu->Append(menuItemId(kCmdTrayRestore), "Restore");
    menu->AppendSeparator();
    menu->Append(menuItemId(kCmdTrayOptions), "Options");
    menu->AppendSeparator();
    menu->Append(menuItemId(kCmdExit), "Exit");
    return menu;
}
