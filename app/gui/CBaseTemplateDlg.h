#pragma once
// The main window: the skinned window with the board display and the menu bar, owning the
// solver, the recognition and the display for the program's life, and driving the control cycle
// from its window timers. The commands of its buttons, menus and tray icon, Escape and the close
// box end here.

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include <wx/timer.h>

#include "app/ControlCycle.h"
#include "app/DesktopCyclePort.h"
#include "app/EngineSolverPort.h"
#include "app/MainCommands.h"
#include "app/MainWindowStartup.h"
#include "app/SettingsCycleSettings.h"
#include "app/SystemCycleClock.h"
#include "app/gui/HelpFunctionsWx.h"
#include "platform/EventPump.h"
#include "platform/SystemClock.h"
#include "platform/x11/X11Desktop.h"
#include "recognition/GameScreen.h"
#include "settings/Config.h"
#include "settings/Settings.h"
#include "solver/Engine.h"
#include "ui/WendrelDisplay.h"
#include "ui/wx/CSkinDialog.h"
#include "ui/wx/DisplayControl.h"
#include "util/Random.h"
#include "wiring/GameDisplaySources.h"
#include "wiring/GameScreenPorts.h"

class TrayIcon;

class CBaseTemplateDlg final : public CSkinDialog,
                               private TimerService,
                               private EventPump,
                               private StartupHost,
                               private CommandHost {
public:
    // `desktop` is the program's own connection to the X server, used for discovery, screen
    // copies and clicks; it outlives the window.
    explicit CBaseTemplateDlg(X11Desktop& desktop);
    ~CBaseTemplateDlg() override;

    // Runs the start-up sequence; the window must be shown (so that it has its X window).
    void initDialog();

    void setAutoPlayLook(bool running) override;
    using CSkinDialog::setText;

    // Shows a notice in the status line and keeps it there for `seconds` before the control
    // cycle's status texts show again.
    void showStatusNotice(const std::string& text, int seconds);

private:
    class View;

    // The folder of the ini file, where a sound file named without a folder is looked up.
    std::string settingsFolder() const;

    // ---- StartupHost ----
    void initSkin() override;
    void setWindowIcon() override;
    void attachDisplay() override;
    void loadDialogIcons() override;
    void seedRandom(std::uint32_t seed) override;
    void makeForeground() override;
    void setTopmost(bool topmost) override;
    void playSoundAsync(const std::string& path) override;
    void publishMainWindow() override;
    void placeButton(int id, Point topLeft, skin::Size size) override;
    std::int32_t screenDpiSum() override;
    void scaleWindow(double scale) override;
    std::int64_t calendarSeconds() override;

    // ---- CommandHost (setTopmost and makeForeground as above) ----
    bool showOptionsDialog() override;
    void showAboutBox() override;
    void openPage(const std::string& address) override;
    void setText(int slot, const std::string& text) override;
    void closeWindow() override;
    GameAreaFacts gameArea() override;
    bool trayAvailable() override;
    void hideWindow() override;
    void restoreWindow() override;
    void addTrayIcon() override;
    void removeTrayIcon() override;

    // ---- TimerService, EventPump ----
    void setTimer(int id, std::uint32_t periodMs) override;
    void killTimer(int id) override;
    void pumpPending() override;

    void onTimer(wxTimerEvent& event);
    void onButton(wxCommandEvent& event);
    void onMenu(wxCommandEvent& event);
    void onIconize(wxIconizeEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onClose(wxCloseEvent& event);
    void endWindow();
    // Runs a cycle operation unless the window is closing; the window ends after the
    // outermost operation when a close arrived meanwhile.
    template <typename Operation>
    void runCycle(Operation operation);
    void toggleCollapse();
    // Moves the window off the game's play area when it covers it, or says that it cannot.
    void keepOffGame();
    // Gives the client area this size and keeps the window's size fixed.
    void setFixedSize(wxSize clientSize);
    void stopTimers();
    WindowHandle ownWindow() const;
    BugReportFacts bugReportFacts(WindowHandle gameWindow);

    X11Desktop& desktop_;
    SystemClock clock_;
    SystemCycleClock cycleClock_;
    PseudoRandom random_;
    Settings settings_;
    CConfig config_;
    // Until then the status line keeps a notice (showStatusNotice).
    std::chrono::steady_clock::time_point noticeUntil_{};

    Engine engine_;
    GameScreen screen_;
    GameDisplaySources displaySources_;
    WendrelDisplay display_;

    GameScreenGamePort gamePort_;
    EngineSolverPort solverPort_;
    std::unique_ptr<View> view_;
    DesktopCyclePort desktopPort_;
    SettingsCycleSettings cycleSettings_;
    ControlCycle cycle_;
    ControlCycleAutoPlayState autoPlayState_;
    HelpFunctionsWx help_;
    MainCommands commands_;
    std::unique_ptr<TrayIcon> tray_;
    wxBitmap playIcon_;
    wxBitmap browseIcon_;

    DisplayControl* displayControl_ = nullptr;
    std::map<int, std::unique_ptr<wxTimer>> timers_;
    bool closing_ = false;
    int cycleDepth_ = 0;
};
