#pragma once
// The stand-in game and the real program side by side on an X display, driven the way a user
// drives them: the programs run as their own processes, the session clicks and types with
// XTest, reads the screen, and follows the game's JSON-lines event log. Used by `make demo`
// and by the real-desktop end-to-end tests.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "imaging/PixelBitmap.h"
#include "imaging/WindowHandle.h"
#include "platform/PlatformTypes.h"
#include "util/Geometry.h"

class X11Desktop;
class XServerEnvironment;

// The first row of a picture of the program's top-level X window that shows the skin's top band
// (the skin from its row `skinRow` on: 0 expanded, the collapse offset collapsed), which is the
// height of the menu bar above the client area. -1 when the picture does not show it.
int clientAreaTop(const PixelBitmap& window, std::int32_t skinRow = 0);

struct SessionOptions {
    std::string display;                // empty: start a private Xvfb and openbox
    std::filesystem::path workDirectory;  // the program's copy, its ini file, the game's log
    std::filesystem::path program;      // orvane-wendrel
    std::filesystem::path orchal;       // the stand-in game
    std::string iniText;                // the program's ini file ("Kestavo.ini"); empty: none
};

// What a run of the stand-in's event log tells about one deal.
struct DealSummary {
    bool ended = false;
    bool cleared = false;
    int pairs = 0;
    int clicks = 0;
    int clicksOnNothing = 0;
    int clicksNoEffect = 0;
    double seconds = 0;
};

class DesktopSession {
public:
    explicit DesktopSession(SessionOptions options);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // False, with failure() set, when no display could be had.
    bool ready() const { return ready_; }
    const std::string& failure() const { return failure_; }
    const std::string& displayName() const { return display_; }
    X11Desktop& desktop() { return *desktop_; }
    ScreenSize screenSize() const;

    // ---- the stand-in game ----
    // Starts orchal with these arguments (the log option is added) and waits for its window.
    bool startGame(const std::vector<std::string>& arguments);
    void stopGame();
    bool gameRunning() const;
    WindowHandle gameWindow() const { return game_; }
    // The stand-in in web mode (`--web 0` and the log option are added): waits for the page's
    // address, which url() then gives. The game's window is the browser's, once one shows it.
    bool startWebGame(const std::vector<std::string>& arguments);
    const std::string& url() const { return url_; }
    // Every event the log holds now.
    std::vector<nlohmann::json> events() const;
    // The deals the log shows, in order; the last may not have ended yet.
    std::vector<DealSummary> deals() const;

    // ---- a web browser showing the web game ----
    // Starts the browser (argv, the page's address last) with its output in a file and waits up
    // to `seconds` for its window titled "Mahjong Orchal..."; false when none came (the browser
    // did not start, or ended): browserOutput() tells why.
    bool startBrowser(const std::vector<std::string>& argv, int seconds);
    void stopBrowser();
    bool browserRunning() const;
    std::string browserOutput() const;

    // ---- the program ----
    bool startProgram();
    // Ends the program with Escape; its exit status, or -1 when it did not end.
    int endProgram();
    bool programRunning() const;
    pid_t programPid() const { return programPid_; }
    WindowHandle programWindow() const { return program_; }
    std::string programOutput() const;
    // The program's client area on the screen: its window below the menu bar.
    Region programClientArea() const;
    // The centre of a button of the program (by its command id) on the screen.
    Point programButtonCentre(int id) const;
    // Clicks a button of the program (by its command id) like a user.
    void clickProgramButton(int id);
    // Waits up to `ms` for the program to end by itself; its wait status, or -1 when it did not.
    int waitProgramEnd(int ms);
    // The AutoPlay button shows its Stop look.
    bool autoPlayRunning() const;
    // Presses AutoPlay until the button shows the wanted look: a press can miss while the
    // program moves the pointer for its own clicks, and AutoPlay starts only once the program
    // has located the game. False when it did not change within `seconds`.
    bool setAutoPlay(bool running, int seconds);

    // ---- windows of the session's own ----
    // How a window of the session's own is shown.
    enum class WindowKind {
        kRecorder,     // unmanaged: stays exactly where it is put, above normal windows
        kOrdinary,     // a normal window that the window manager frames and stacks
        kAlwaysOnTop,  // a managed window in the window manager's always-on-top layer
    };
    // A plain window at `area` (screen pixels) that counts the button presses it receives.
    WindowHandle createWindow(const Region& area, WindowKind kind, const std::string& title);
    void raiseWindow(WindowHandle window);
    void destroyWindow(WindowHandle window);
    // Button presses the session's windows received so far.
    int pressesReceived();

    // ---- input and screen ----
    void movePointer(Point screen);
    void click(Point screen);
    void pressButton(bool down);
    void pressKey(unsigned long keysym);
    // Keys held down in order and released in reverse order (a shortcut such as Control+0).
    void pressKeys(const std::vector<unsigned long>& keysyms);
    void moveWindow(WindowHandle window, Point topLeft);
    // Asks the window manager to maximise the window.
    void maximiseWindow(WindowHandle window);
    PixelBitmap grab(const Region& region) const;
    PixelBitmap grabScreen() const;
    WindowHandle findWindow(const std::string& title) const;
    Region clientArea(WindowHandle window) const;

private:
    struct Xlib;

    SessionOptions options_;
    std::unique_ptr<XServerEnvironment> server_;
    std::unique_ptr<X11Desktop> desktop_;
    std::unique_ptr<Xlib> x_;
    bool ready_ = false;
    std::string failure_;
    std::string display_;
    std::filesystem::path programCopy_;
    std::filesystem::path gameLog_;
    pid_t gamePid_ = -1;
    pid_t browserPid_ = -1;
    std::string url_;
    pid_t programPid_ = -1;
    WindowHandle game_ = kNoWindow;
    WindowHandle program_ = kNoWindow;
    int menuBarHeight_ = 0;
    int presses_ = 0;
};
