#pragma once
// The main window's menu bar and the tray icon's menu, with the command identifiers of
// app/MainCommands.h.

class wxMenu;
class wxMenuBar;

// "Options" (Program options, Request a feature), "Rooms" (Lumora) and "Help" (About, Website,
// Instructions, Submit a bug report).
wxMenuBar* createMainMenuBar();
// Restore, Options, Exit.
wxMenu* createTrayMenu();

// wx takes menu item ids below 32767 only, so the items carry the command identifier less a
// fixed offset; a menu event's id turns back into the command identifier here.
inline constexpr int kMenuItemIdOffset = 30000;
constexpr int menuItemId(int command) { return command - kMenuItemIdOffset; }
constexpr int commandOfMenuItem(int menuItemId) { return menuItemId + kMenuItemIdOffset; }
