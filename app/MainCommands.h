#pragma once
// The commands of the main window's menu bar and tray menu: the options dialog with the reload of
// the settings, the About box, the help functions, the game's page, the bug report with its note
// in text slot 3, and minimising into the notification area (tray) with the way back. The window
// implements CommandHost; the buttons' commands and Collapse/Expand stay with the window.

#include <cstdint>
#include <optional>
#include <string>

#include "app/CycleInterfaces.h"
#include "imaging/WindowHandle.h"
#include "settings/Config.h"
#include "settings/Settings.h"
#include "util/Geometry.h"

// Command identifiers of the menu bar and the tray menu.
inline constexpr int kCmdProgramOptions = 32771;  // Options > "Program options"
inline constexpr int kCmdRequestFeature = 32772;  // Options > "Request a feature"
inline constexpr int kCmdAbout = 32774;           // Help > "About Orvane Wendrel"
inline constexpr int kCmdWebsite = 32775;         // Help > "Website"
inline constexpr int kCmdBugReport = 32777;       // Help > "Submit a bug report"
inline constexpr int kCmdGamePage = 32778;        // Rooms > "Lumora"
inline constexpr int kCmdInstructions = 32781;    // Help > "Instructions"
inline constexpr int kCmdTrayRestore = 32789;     // tray > "Restore"
inline constexpr int kCmdTrayOptions = 32791;     // tray > "Options"
inline constexpr int kCmdExit = 57665;            // tray > "Exit"

inline constexpr std::uint32_t kTrayHideDelayMs = 100;
// What the bug report passes as its text.
inline constexpr const char* kBugReportRequest = "hlpmenu";

// The four entry points of the support functions.
class HelpFunctions {
public:
    virtual ~HelpFunctions() = default;
    // Opens the bug-report window and returns when the user has closed it. `text` tells where
    // the report was asked for; `gameWindow` is the game's window (kNoWindow when none is known).
    virtual void bugReport(const char* text, WindowHandle gameWindow) = 0;
    // The program's instructions, the maker's feature-request page and its forum, in the browser.
    virtual void helpFile() = 0;
    virtual void requestAFeature() = 0;
    virtual void forum() = 0;
};

// The game window and game area as the recognition knows them.
struct GameAreaFacts {
    WindowHandle window = kNoWindow;
    std::int32_t variant = 0;  // 0 while no game area was ever located
    Point origin;
};

class CommandHost {
public:
    virtual ~CommandHost() = default;
    // Shows the options dialog modally; true when it ended with OK (it has written the ini file).
    virtual bool showOptionsDialog() = 0;
    virtual void setTopmost(bool topmost) = 0;
    virtual void showAboutBox() = 0;
    // Opens a web page in the user's browser and returns at once; a failure is ignored.
    virtual void openPage(const std::string& address) = 0;
    virtual void setText(int slot, const std::string& text) = 0;
    // Closes the main window, which ends the program.
    virtual void closeWindow() = 0;
    virtual GameAreaFacts gameArea() = 0;

    // A notification area (system tray) is running on the desktop.
    virtual bool trayAvailable() = 0;
    virtual void hideWindow() = 0;
    // Shows the window again, not minimised.
    virtual void restoreWindow() = 0;
    virtual void makeForeground() = 0;
    virtual void addTrayIcon() = 0;
    virtual void removeTrayIcon() = 0;
};

class MainCommands {
public:
    MainCommands(CommandHost& host, HelpFunctions& help, TimerService& timers, Settings& settings,
                 const CConfig& config);

    // Runs a command of the menu bar or the tray menu; false for any other id.
    bool onCommand(int id);

    // The user minimised the window. The minimise itself goes on as usual; with "Minimize to
    // tray" the tray-hide timer (103) is armed.
    void onMinimized();
    // Timer 103: the minimised window is hidden and the tray icon shown. On a desktop without a
    // notification area the window stays an ordinary minimised window, so it is never lost.
    void onTrayHideTimer();
    // A press of the left button on the tray icon, at `nowMs` of a millisecond clock. The second
    // press within `doubleClickMs` is a double-click: the window comes back, the icon goes and
    // the window is brought to the front. A single click does nothing.
    void onTrayIconPressed(std::uint32_t nowMs, std::uint32_t doubleClickMs);
    // Every main tick: while the window is hidden in the tray and the notification area has gone
    // away, the window comes back, since nothing else could bring it back.
    void onTick();
    // The main window is closing: the tray icon goes.
    void onClose();

    bool trayIconShown() const { return trayIconShown_; }

private:
    void optionsCommand();
    void bugReport();
    void restoreFromTray();
    void removeTrayIcon();

    CommandHost& host_;
    HelpFunctions& help_;
    TimerService& timers_;
    Settings& settings_;
    const CConfig& config_;
    bool trayIconShown_ = false;
    std::optional<std::uint32_t> lastTrayPress_;
};
