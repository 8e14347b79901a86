#pragma once
// The main window's start-up sequence, in the order the program depends on: the skin and its
// buttons, the window icon, the board display, the dialog icons, the random seed, the settings,
// the topmost state, the optional start-up sound, the published main window, the button places,
// display scaling, and finally the control cycle's start ("Games: 0", the main tick and the
// play-clock enable). The window implements StartupHost; tests record the calls.

#include <cstdint>
#include <string>

#include "settings/Config.h"
#include "settings/Settings.h"
#include "ui/SkinLayout.h"
#include "util/Geometry.h"

class ControlCycle;

class StartupHost {
public:
    virtual ~StartupHost() = default;
    // The skin's own start: expanded, the client rectangle, the buttons' picture sets.
    virtual void initSkin() = 0;
    virtual void setWindowIcon() = 0;
    virtual void attachDisplay() = 0;
    // The small icons of the options dialog's play and browse buttons.
    virtual void loadDialogIcons() = 0;
    virtual void seedRandom(std::uint32_t seed) = 0;
    virtual void makeForeground() = 0;
    virtual void setTopmost(bool topmost) = 0;
    // Starts playing a sound file and returns at once; a failure is not reported.
    virtual void playSoundAsync(const std::string& path) = 0;
    // Makes the main window known to the game-window discovery (which skips it) and fills the
    // tray icon's record.
    virtual void publishMainWindow() = 0;
    virtual void placeButton(int id, Point topLeft, skin::Size size) = 0;
    // The screen's horizontal plus vertical pixels per inch.
    virtual std::int32_t screenDpiSum() = 0;
    // Display scaling (skin::scaleForDpiSum): the skin, the buttons' pictures, the board display,
    // the text slots and their font grow by `scale`, and the client area becomes the skin's size
    // at that scale. The buttons' places are given afterwards.
    virtual void scaleWindow(double scale) = 0;
    // Seconds since 1970 (the random seed).
    virtual std::int64_t calendarSeconds() = 0;
};

struct StartupContext {
    Settings& settings;
    const CConfig& config;
    ControlCycle& cycle;
    std::string programDirectory;  // where a relative sound file is looked up
};

void runMainWindowStartup(StartupHost& host, const StartupContext& context);
