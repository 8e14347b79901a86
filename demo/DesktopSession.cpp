#include "demo/DesktopSession.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>

#include "imaging/BitmapOps.h"
#include "platform/x11/X11Desktop.h"
#include "ui/SkinLayout.h"
#include "xsession/ChildProcess.h"
#include "xsession/XServerEnvironment.h"

// Xlib last: its macros collide with the headers above. Xutil.h names its region type Region,
// like our geometry type: rename it while the X headers load.
#define Region XlibRegion
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Region

namespace fs = std::filesystem;

namespace {

// The longest, in real milliseconds, that a start method waits for a window, the web address or
// the menu bar; 20000 is 20 seconds.
constexpr int kWindowWaitMs = 20000;
constexpr const char* kGameTitle = "Mahjong Orchal";

// A non-empty picture is required, so two empty bitmaps (a failed grab and a resource that did not
// load) never count as the same look.
bool samePixels(const PixelBitmap& a, const PixelBitmap& b) { return !a.empty() && a == b; }

// Requests of the session's connection may name windows that just vanished (a game that was
// killed): such errors are ignored; errors of other connections go to the handler before.
Display* gSessionDisplay = nullptr;
// The handler that was in place before handleXError; it is kept so errors of other connections
// still reach it, and so it can be put back when the session's connection closes.
XErrorHandler gOtherHandler = nullptr;

// Returning 0 drops the error. Only the first session to open a connection while none is hooked
// gets its display stored, so a second session's errors go on to the earlier handler.
int handleXError(Display* display, XErrorEvent* error) {
    if (display == gSessionDisplay) return 0;
    return gOtherHandler != nullptr ? gOtherHandler(display, error) : 0;
}

}  // namespace

// The session's own connection for XTest input and window geometry.
struct DesktopSession::Xlib {
    // Stays null when XOpenDisplay failed or the constructor returned before opening it.
    Display* dpy = nullptr;
    ~Xlib() {
        if (!dpy) return;
        // Only the connection that installed handleXError restores the previous handler, and it
        // does so before closing, so gSessionDisplay never names a closed display.
        if (gSessionDisplay == dpy) {
            XSetErrorHandler(gOtherHandler);
            gSessionDisplay = nullptr;
        }
        XCloseDisplay(dpy);
    }
};

// x_ exists from the start, so the destructor can reset it even after an early return; each
// failure sets failure_ and leaves ready_ false.
DesktopSession::DesktopSession(SessionOptions options) : options_(std::move(options)), x_(std::make_unique<Xlib>()) {
    display_ = options_.display;
    if (display_.empty()) {
        server_ = std::make_unique<XServerEnvironment>();
        if (!server_->start()) {
            failure_ = "cannot start Xvfb and openbox: " + server_->failure();
            return;
        }
        display_ = server_->displayName();
    }
    desktop_ = std::make_unique<X11Desktop>(display_);
    x_->dpy = XOpenDisplay(display_.c_str());
    if (x_->dpy != nullptr && gSessionDisplay == nullptr) {
        gSessionDisplay = x_->dpy;
        gOtherHandler = XSetErrorHandler(handleXError);
    }
    // Either connection failing is fatal, but a connection that did open stays hooked to the error
    // handler until x_ is destroyed.
    if (!desktop_->connected() || x_->dpy == nullptr) {
        failure_ = "cannot connect to the X display " + display_;
        return;
    }
    std::error_code error;
    // Errors here are not checked on their own; a directory that could not be made shows up as the
    // copy below failing.
    fs::create_directories(options_.workDirectory, error);
    programCopy_ = options_.workDirectory / "orvane-wendrel";
    gameLog_ = options_.workDirectory / "orchal-events.jsonl";
    // The program reads its ini file beside its executable: a private copy keeps the user's own.
    fs::copy_file(options_.program, programCopy_, fs::copy_options::overwrite_existing, error);
    if (error) {
        failure_ = "cannot copy " + options_.program.string() + ": " + error.message();
        return;
    }
    // The old ini is removed first, so with empty iniText the program starts with no ini file
    // rather than one left by an earlier run; a missing file is not an error.
    const fs::path ini = options_.workDirectory / "Kestavo.ini";
    fs::remove(ini, error);
    if (!options_.iniText.empty()) std::ofstream(ini) << options_.iniText;
    ready_ = true;
}

DesktopSession::~DesktopSession() {
    // Escape lets the program end by itself first; if that fails, programPid_ is still set, so
    // stopChildProcess deals with it. The connections close before the server they talk to is
    // stopped.
    if (programPid_ > 0) endProgram();
    stopChildProcess(programPid_);
    stopBrowser();
    stopGame();
    x_.reset();
    desktop_.reset();
    if (server_) server_->stop();
}

ScreenSize DesktopSession::screenSize() const { return desktop_->screenSize(); }

// ---- the stand-in game ----

bool DesktopSession::startGame(const std::vector<std::string>& arguments) {
    // Any earlier game is stopped and its log is removed, so events() and deals() see only this
    // run. game_ is set inside the predicate, which succeeds once a top-level window's title
    // equals kGameTitle exactly.
    stopGame();
    std::error_code error;
    fs::remove(gameLog_, error);
    std::vector<std::string> argv{options_.orchal.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(), {"--log", gameLog_.string()});
    gamePid_ = startChildProcess(argv, display_, true);
    return waitFor([&] { return (game_ = findWindow(kGameTitle)) != kNoWindow; }, kWindowWaitMs);
}

bool DesktopSession::startWebGame(const std::vector<std::string>& arguments) {
    stopGame();
    url_.clear();
    std::error_code error;
    fs::remove(gameLog_, error);
    std::vector<std::string> argv{options_.orchal.string(), "--web", "0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(), {"--log", gameLog_.string()});
    gamePid_ = startChildProcess(argv, display_, true);
    // The whole log is reread on each check; the url of the last "web" event wins, and an empty
    // url keeps the wait going.
    return waitFor([&] {
        for (const nlohmann::json& e : events())
            if (e.value("event", "") == "web") url_ = e.value("url", "");
        return !url_.empty();
    }, kWindowWaitMs);
}

void DesktopSession::stopGame() {
    stopChildProcess(gamePid_);
    game_ = kNoWindow;
}

// kill with signal 0 sends nothing and only tests that the process exists, which an exited but
// unreaped child still does, hence the further childExited check.
bool DesktopSession::gameRunning() const { return gamePid_ > 0 && kill(gamePid_, 0) == 0 && !childExited(gamePid_); }

std::vector<nlohmann::json> DesktopSession::events() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(gameLog_);
    std::string line;
    while (std::getline(in, line)) {
        // Parsing without exceptions turns a malformed or half-written line into a discarded
        // value, which is skipped.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
}

// Events before the first "start" are ignored. A deal ends at its first game_over dialog or at the
// next "new_deal", whichever comes first. For example, a start at t_ms 1000 and a game_over dialog
// at 61000 give 60 seconds. game_won only marks the deal as cleared and does not end it.
std::vector<DealSummary> DesktopSession::deals() const {
    std::vector<DealSummary> deals;
    double dealStart = 0;
    for (const nlohmann::json& e : events()) {
        const std::string kind = e.value("event", "");
        const double t = e.value("t_ms", 0.0) / 1000.0;
        if (kind == "start") {
            deals.emplace_back();
            dealStart = t;
            continue;
        }
        if (deals.empty()) continue;
        DealSummary& deal = deals.back();
        if (kind == "click") {
            ++deal.clicks;
            if (e.value("hit", "") == "nothing") ++deal.clicksOnNothing;
        } else if (kind == "no_effect") {
            ++deal.clicksNoEffect;
        } else if (kind == "pair_removed") {
            ++deal.pairs;
        } else if (kind == "game_won") {
            deal.cleared = true;
        } else if (kind == "dialog_shown" && e.value("dialog", "") == "game_over" && !deal.ended) {
            deal.ended = true;
            deal.seconds = t - dealStart;
        } else if (kind == "new_deal") {
            if (!deal.ended) {
                deal.ended = true;
                deal.seconds = t - dealStart;
            }
            deals.emplace_back();
            dealStart = t;
        }
    }
    return deals;
}

// ---- a web browser showing the web game ----

bool DesktopSession::startBrowser(const std::vector<std::string>& argv, int seconds) {
    stopBrowser();
    browserPid_ = startChildProcess(argv, display_, (options_.workDirectory / "browser.out").string());
    // The predicate also succeeds when the browser has exited, which stops the wait early; the
    // result then depends on game_. rfind at position 0 is a prefix test, so any title that begins
    // with kGameTitle matches.
    const bool shown = waitFor([&] {
        if (childExited(browserPid_)) return true;
        for (WindowHandle w : desktop_->topLevelWindows()) {
            if (desktop_->windowTitle(w).rfind(kGameTitle, 0) == 0 && desktop_->isVisible(w)) {
                game_ = w;
                return true;
            }
        }
        return false;
    }, seconds * 1000);
    return shown && game_ != kNoWindow;
}

void DesktopSession::stopBrowser() {
    // game_ is cleared only when a browser was started, so a call with no browser keeps a native
    // game's window.
    if (browserPid_ > 0) game_ = kNoWindow;
    stopChildProcess(browserPid_);
}

bool DesktopSession::browserRunning() const { return browserPid_ > 0 && kill(browserPid_, 0) == 0; }

std::string DesktopSession::browserOutput() const {
    std::ifstream in(options_.workDirectory / "browser.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- the program ----

bool DesktopSession::startProgram() {
    programPid_ = startChildProcess({programCopy_.string()}, display_, (options_.workDirectory / "program.out").string());
    // This runs in two stages, each with its own limit. First the window is found by its title,
    // then the grab is retried until clientAreaTop finds the skin band, since a freshly mapped
    // window may not be drawn yet.
    return waitFor([&] { return (program_ = findWindow(skin::kWindowTitle)) != kNoWindow; }, kWindowWaitMs) &&
           waitFor([&] { return (menuBarHeight_ = clientAreaTop(grab(clientArea(program_)))) >= 0; }, kWindowWaitMs);
}

int DesktopSession::endProgram() {
    if (programPid_ <= 0) return -1;
    // The program's own clicks may give the focus back to the game between the activation and
    // the key, so Escape is pressed again until the program has ended.
    int status = -1;
    bool ended = false;
    // There are up to 5 attempts, each waiting up to 3 s for focus and 4 s for the exit. waitpid
    // with WNOHANG reaps the child and fills the raw wait status that is returned.
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        desktop_->setForegroundWindow(program_);
        waitFor([&] { return desktop_->foregroundWindow() == program_; }, 3000);
        pressKey(XK_Escape);
        ended = waitFor([&] { return waitpid(programPid_, &status, WNOHANG) == programPid_; }, 4000);
    }
    // programPid_ stays set on failure, so programRunning and the destructor still see the
    // process.
    if (!ended) return -1;
    programPid_ = -1;
    program_ = kNoWindow;
    return status;
}

bool DesktopSession::programRunning() const { return programPid_ > 0 && kill(programPid_, 0) == 0; }

std::string DesktopSession::programOutput() const {
    std::ifstream in(options_.workDirectory / "program.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// clientArea covers the whole X window, menu bar included. For example, a window at top 100 with a
// 20-row menu bar gives a client top of 120.
Region DesktopSession::programClientArea() const {
    Region area = clientArea(program_);
    area.top += menuBarHeight_;
    return area;
}

Point DesktopSession::programButtonCentre(int id) const {
    const Region client = programClientArea();
    for (const skin::ButtonPlace& place : skin::kButtonPlaces) {
        if (place.id == id) {
            // Button places are relative to the client area below the menu bar. For example,
            // client left 10, place x 40 and button width 60 give x = 10 + 40 + 30 = 80. An
            // unknown id gives {-1, -1}.
            return {client.left + place.topLeft.x + skin::kButtonWidth / 2, client.top + place.topLeft.y + skin::kButtonHeight / 2};
        }
    }
    return {-1, -1};
}

void DesktopSession::clickProgramButton(int id) { click(programButtonCentre(id)); }

int DesktopSession::waitProgramEnd(int ms) {
    int status = -1;
    // The wait status is returned as waitpid gives it, not decoded.
    if (programPid_ <= 0 || !waitFor([&] { return waitpid(programPid_, &status, WNOHANG) == programPid_; }, ms)) return -1;
    programPid_ = -1;
    program_ = kNoWindow;
    return status;
}

bool DesktopSession::autoPlayRunning() const {
    const Region client = programClientArea();
    for (const skin::ButtonPlace& place : skin::kButtonPlaces) {
        if (place.id != skin::kAutoPlayButton) continue;
        const Point at{client.left + place.topLeft.x, client.top + place.topLeft.y};
        // The grab is exactly one button in size, because the region's right and bottom edges are
        // inclusive, hence the -1. It has to equal one of the three running pictures pixel for
        // pixel.
        const PixelBitmap shown = grab({at.x, at.y, at.x + skin::kButtonWidth - 1, at.y + skin::kButtonHeight - 1});
        const skin::ButtonPictures stop = skin::kAutoPlayRunningPictures;
        for (int picture : {stop.normal, stop.hover, stop.pressed}) {
            if (samePixels(shown, LoadResourceBitmap(picture).value_or(PixelBitmap()))) return true;
        }
    }
    return false;
}

bool DesktopSession::setAutoPlay(bool running, int seconds) {
    // The deadline is on the real steady clock. The state is checked before each click, so no
    // click is made when the button already shows the wanted look, and each click is followed by
    // up to 1.5 s of waiting.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (autoPlayRunning() == running) return true;
        clickProgramButton(skin::kAutoPlayButton);
        if (waitFor([&] { return autoPlayRunning() == running; }, 1500)) return true;
    }
    return autoPlayRunning() == running;
}

// ---- windows of the session's own ----

WindowHandle DesktopSession::createWindow(const Region& area, WindowKind kind, const std::string& title) {
    Display* d = x_->dpy;
    XSetWindowAttributes attributes{};
    // An override-redirect window is neither framed nor moved by the window manager.
    attributes.override_redirect = kind == WindowKind::kRecorder ? True : False;
    attributes.background_pixel = 0x404850;
    // Selecting ButtonPressMask on the session's connection is what lets pressesReceived count
    // presses on this window.
    attributes.event_mask = ButtonPressMask;
    const ::Window w = XCreateWindow(d, DefaultRootWindow(d), area.left, area.top, static_cast<unsigned>(area.width()),
                                     static_cast<unsigned>(area.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XStoreName(d, w, title.c_str());
    if (kind != WindowKind::kRecorder) {
        // The window manager keeps the position given rather than placing the window itself.
        XSizeHints hints{};
        // User-specified position and size, which the window manager honours instead of placing
        // the window itself.
        hints.flags = USPosition | USSize;
        hints.x = area.left;
        hints.y = area.top;
        hints.width = area.width();
        hints.height = area.height();
        XSetWMNormalHints(d, w, &hints);
    }
    if (kind == WindowKind::kAlwaysOnTop) {
        // The state a client sets before mapping to start in the always-on-top layer.
        Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
        // The property is set before XMapRaised, so the window manager sees it when it takes the
        // window on. Format 32 with one element holds a single atom.
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&above), 1);
    }
    XMapRaised(d, w);
    // The sync makes the window exist on the server before its handle is used through X11Desktop's
    // separate connection.
    XSync(d, False);
    return static_cast<WindowHandle>(w);
}

void DesktopSession::raiseWindow(WindowHandle window) {
    XRaiseWindow(x_->dpy, static_cast<::Window>(window));
    XSync(x_->dpy, False);
    desktop_->setForegroundWindow(window);
}

void DesktopSession::destroyWindow(WindowHandle window) {
    XDestroyWindow(x_->dpy, static_cast<::Window>(window));
    XSync(x_->dpy, False);
}

// Drains every queued event on the session's connection and discards all but button presses.
// presses_ adds up across calls, so this returns a running total, not presses since the last call.
int DesktopSession::pressesReceived() {
    XSync(x_->dpy, False);
    while (XPending(x_->dpy) > 0) {
        XEvent event;
        XNextEvent(x_->dpy, &event);
        if (event.type == ButtonPress) ++presses_;
    }
    return presses_;
}

// ---- input and screen ----

void DesktopSession::movePointer(Point screen) {
    XTestFakeMotionEvent(x_->dpy, DefaultScreen(x_->dpy), screen.x, screen.y, CurrentTime);
    XSync(x_->dpy, False);
}

void DesktopSession::pressButton(bool down) {
    XTestFakeButtonEvent(x_->dpy, 1, down ? True : False, CurrentTime);
    XSync(x_->dpy, False);
}

// Blocks for about 100 ms of real time: the pointer rests 60 ms before the press, and the button
// is held 40 ms.
void DesktopSession::click(Point screen) {
    movePointer(screen);
    usleep(60 * 1000);
    pressButton(true);
    usleep(40 * 1000);
    pressButton(false);
}

void DesktopSession::pressKey(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(x_->dpy, static_cast<KeySym>(keysym));
    XTestFakeKeyEvent(x_->dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(x_->dpy, code, False, CurrentTime);
    XSync(x_->dpy, False);
}

void DesktopSession::pressKeys(const std::vector<unsigned long>& keysyms) {
    std::vector<KeyCode> codes;
    // All keycodes are looked up before any key goes down, so the presses follow one another
    // without lookups in between.
    for (unsigned long keysym : keysyms) codes.push_back(XKeysymToKeycode(x_->dpy, static_cast<KeySym>(keysym)));
    for (KeyCode code : codes) XTestFakeKeyEvent(x_->dpy, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(x_->dpy, *it, False, CurrentTime);
    XSync(x_->dpy, False);
}

void DesktopSession::moveWindow(WindowHandle window, Point topLeft) {
    XMoveWindow(x_->dpy, static_cast<::Window>(window), topLeft.x, topLeft.y);
    XSync(x_->dpy, False);
}

void DesktopSession::maximiseWindow(WindowHandle window) {
    // As a user's double-click on the title bar: the window manager is asked to add both
    // maximised states.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(window);
    event.xclient.message_type = XInternAtom(x_->dpy, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(x_->dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(x_->dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 2;  // from a pager or user action
    // The message goes to the root window with these masks, which is how an EWMH window manager
    // receives state requests for a window it manages.
    XSendEvent(x_->dpy, DefaultRootWindow(x_->dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(x_->dpy, False);
}

PixelBitmap DesktopSession::grab(const Region& region) const {
    PixelBitmap out;
    desktop_->copyScreen(region, out);
    return out;
}

PixelBitmap DesktopSession::grabScreen() const {
    const ScreenSize size = screenSize();
    // Region edges are inclusive, so the whole screen is 0 to size − 1 in each direction.
    return grab({0, 0, size.width - 1, size.height - 1});
}

WindowHandle DesktopSession::findWindow(const std::string& title) const {
    for (WindowHandle w : desktop_->topLevelWindows())
        if (desktop_->windowTitle(w) == title) return w;
    return kNoWindow;
}

Region DesktopSession::clientArea(WindowHandle window) const {
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    ::Window child = 0;
    // An empty Region means no window or a failed query. The window's origin is translated to root
    // coordinates, so the result is in screen pixels and sized to the window itself.
    if (window == kNoWindow || !XGetWindowAttributes(x_->dpy, static_cast<::Window>(window), &attributes) ||
        !XTranslateCoordinates(x_->dpy, static_cast<::Window>(window), DefaultRootWindow(x_->dpy), 0, 0, &x, &y, &child))
        return {};
    return {x, y, x + attributes.width - 1, y + attributes.height - 1};
}

// The skin rows skinRow to skinRow + 8 in the left kSkinWidth columns are compared with the
// same-sized band of the window picture at each top from 0 to 99. For example, a 20-row menu bar
// matches first at top 20, which is returned as the menu bar height.
int clientAreaTop(const PixelBitmap& window, std::int32_t skinRow) {
    // The rows above the board display and the buttons, which nothing is drawn over.
    constexpr std::int32_t kBand = 9;
    constexpr std::int32_t kMenuBarLimit = 100;
    const std::optional<PixelBitmap> skinPicture = LoadResourceBitmap(skin::kSkinPicture);
    // -1 when the skin resource does not load or the picture is narrower than the skin, so the
    // crop cannot fit.
    if (!skinPicture || window.width() < skin::kSkinWidth) return -1;
    const PixelBitmap band = CropBitmap(*skinPicture, {0, skinRow, skin::kSkinWidth - 1, skinRow + kBand - 1});
    for (std::int32_t top = 0; top + kBand <= window.height() && top < kMenuBarLimit; ++top) {
        if (CropBitmap(window, {0, top, skin::kSkinWidth - 1, top + kBand - 1}) == band) return top;
    }
    return -1;
}
