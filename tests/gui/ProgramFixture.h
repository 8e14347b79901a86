#pragma once
// The program orvane-wendrel as its own process under the suite's Xvfb and openbox, seen and
// driven as a user would: its windows are read from the X server, clicks and keys go through
// XTest, and text slots are read by rendering the candidate texts as the program renders them
// (tests/gui/SlotReader.h).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ControlCycle.h"
#include "demo/DesktopSession.h"
#include "imaging/BitmapOps.h"
#include "platform/x11/X11Desktop.h"
#include "tests/gui/SlotReader.h"
#include "tests/support/TestXServer.h"
#include "ui/SkinLayout.h"
#include "xsession/ChildProcess.h"

// Xlib last: its macros collide with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#ifndef WENDREL_PROGRAM
#error "WENDREL_PROGRAM must name the orvane-wendrel executable"
#endif

namespace program_e2e {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::int64_t differences(const PixelBitmap& a, const PixelBitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    std::int64_t n = 0;
    for (std::int32_t y = 0; y < a.height(); ++y)
        for (std::int32_t x = 0; x < a.width(); ++x) n += a.at(x, y) == b.at(x, y) ? 0 : 1;
    return n;
}

inline Point centre(const Region& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class ProgramE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        XServerEnvironment* server = testXServer();
        if (server->ready()) setenv("DISPLAY", server->displayName().c_str(), 1);
    }

    void SetUp() override {
        XServerEnvironment* server = testXServer();
        ASSERT_TRUE(server->ready()) << server->failure();
        ASSERT_TRUE(initTextRendering()) << "wxWidgets did not initialise";
        display_ = server->displayName();
        desktop_ = std::make_unique<X11Desktop>(display_);
        ASSERT_TRUE(desktop_->connected());
        dpy_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(dpy_, nullptr);
        dir_ = fs::temp_directory_path() / ("wendrel_gui_e2e_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A private copy, so that the ini file beside it is this test's own.
        program_ = dir_ / "orvane-wendrel";
        fs::copy_file(WENDREL_PROGRAM, program_);
        movePointer(2, 1000);
    }

    void TearDown() override {
        stopChildProcess(pid_);
        stopChildProcess(orchal_);
        stopChildProcess(helper_);
        if (dpy_) XCloseDisplay(dpy_);
        desktop_.reset();
        fs::remove_all(dir_);
    }

    // ---- input ----
    void movePointer(int x, int y) {
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
        XSync(dpy_, False);
    }
    void press(unsigned button, bool down) {
        XTestFakeButtonEvent(dpy_, button, down ? True : False, CurrentTime);
        XSync(dpy_, False);
    }
    void click(int x, int y, unsigned button = 1) {
        movePointer(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        press(button, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        press(button, false);
    }
    void click(Point p) { click(p.x, p.y); }
    void pressKey(KeySym key) {
        const KeyCode code = XKeysymToKeycode(dpy_, key);
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
        XSync(dpy_, False);
    }

    // ---- the program ----
    fs::path iniPath() const { return dir_ / "Kestavo.ini"; }
    void writeIni(const std::string& text) const { std::ofstream(iniPath(), std::ios::binary) << text; }

    // Starts the program and waits for its main window and the skin below its menu bar.
    void startProgram() {
        pid_ = startChildProcess({program_.string()}, display_, (dir_ / "program.out").string());
        ASSERT_TRUE(waitFor([&] { return (window_ = findWindow(skin::kWindowTitle)) != kNoWindow; }, 20000))
            << "no main window; output:\n" << readAll(dir_ / "program.out");
        ASSERT_TRUE(waitFor([&] { return (menuBarHeight_ = clientAreaTop(grab(windowArea(window_)))) > 0; }, 10000))
            << "the skin is not shown below a menu bar";
    }

    WindowHandle findWindow(const std::string& title) const {
        for (WindowHandle w : desktop_->topLevelWindows())
            if (desktop_->windowTitle(w) == title) return w;
        return kNoWindow;
    }

    // The area of a top-level window's own X window on the screen (inside the frame).
    Region windowArea(WindowHandle window) const {
        XWindowAttributes attributes{};
        int x = 0, y = 0;
        ::Window child = 0;
        if (!XGetWindowAttributes(dpy_, static_cast<::Window>(window), &attributes) ||
            !XTranslateCoordinates(dpy_, static_cast<::Window>(window), DefaultRootWindow(dpy_), 0, 0, &x, &y, &child))
            return {};
        return {x, y, x + attributes.width - 1, y + attributes.height - 1};
    }

    bool viewable(WindowHandle window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(dpy_, static_cast<::Window>(window), &attributes) &&
               attributes.map_state == IsViewable;
    }

    // The main window's client area: its X window below the menu bar.
    Region clientArea() const {
        Region area = windowArea(window_);
        area.top += menuBarHeight_;
        return area;
    }

    PixelBitmap grab(const Region& region) const {
        PixelBitmap out;
        desktop_->copyScreen(region, out);
        return out;
    }

    // The client area as the program shows it now.
    PixelBitmap clientPixels() const { return grab(clientArea()); }

    // Centre of a button of the main window, on the screen, in the expanded layout.
    Point buttonCentre(int id, std::int32_t shiftY = 0) const {
        const Region client = clientArea();
        for (const skin::ButtonPlace& place : skin::kButtonPlaces)
            if (place.id == id)
                return {client.left + place.topLeft.x + skin::kButtonWidth / 2,
                        client.top + place.topLeft.y + shiftY + skin::kButtonHeight / 2};
        return {};
    }

    // Chooses an item of the menu bar as a user does: a click on the first menu's title, arrow
    // keys to the menu and the item (separators are skipped), Return.
    void chooseMenuItem(int menu, int item) {
        const Region area = windowArea(window_);
        const std::size_t before = windowsInFront(window_);
        click(area.left + 20, area.top + menuBarHeight_ / 2);
        // The menu is open once one window more is shown in front of the main window.
        waitFor([&] { return windowsInFront(window_) > before; }, 10000);
        for (int i = 0; i < menu; ++i) pressKey(XK_Right);
        for (int i = 0; i <= item; ++i) pressKey(XK_Down);
        pressKey(XK_Return);
        movePointer(2, 1000);
    }

    // How many windows are shown in front of `window`, popups and menus included.
    std::size_t windowsInFront(WindowHandle window) const {
        const std::optional<std::vector<ScreenRect>> inFront = desktop_->windowsInFront(window);
        return inFront ? inFront->size() : 0;
    }

    // Waits until a window's area and its pixels read the same twice in a row: the window manager
    // has placed it and the program has drawn it. The deadline only ends a wait that never gets
    // there.
    bool waitUntilStill(WindowHandle window, int milliseconds = 10000) const {
        Region area = windowArea(window);
        PixelBitmap pixels = grab(area);
        return waitFor(
            [&] {
                const Region nowArea = windowArea(window);
                PixelBitmap now = grab(nowArea);
                const bool still = nowArea.width() > 1 && nowArea == area && now == pixels;
                area = nowArea;
                pixels = std::move(now);
                return still;
            },
            milliseconds);
    }

    bool statusBecomes(const std::string& expected, int milliseconds) {
        return waitFor([&] { return readSlotText(clientPixels(), kStatusSlot, statusTexts()) == expected; },
                       milliseconds);
    }

    // Presses Escape in a window of the program (it is made the active window first).
    void escapeIn(WindowHandle window) {
        desktop_->setForegroundWindow(window);
        waitFor([&] { return desktop_->foregroundWindow() == window; }, 3000);
        pressKey(XK_Escape);
    }

    // Ends the program with Escape and returns its exit status. During AutoPlay the program's own
    // clicks may activate the game between the activation of the window and the key, so the key
    // is pressed again, as a user would, until the program ends.
    int endWithEscape() {
        int status = -1;
        bool ended = false;
        for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
            escapeIn(window_);
            ended = waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 4000);
        }
        EXPECT_TRUE(ended) << "the program did not end on Escape";
        if (ended) pid_ = -1;
        return status;
    }

    // Ends the program with Escape and expects a clean exit without sanitizer reports.
    void expectCleanEnd() {
        const int status = endWithEscape();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        const std::string output = readAll(dir_ / "program.out");
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error", "ThreadSanitizer"})
            EXPECT_EQ(output.find(report), std::string::npos) << output;
    }

    std::string display_;
    std::unique_ptr<X11Desktop> desktop_;
    Display* dpy_ = nullptr;
    fs::path dir_;
    fs::path program_;
    pid_t pid_ = -1;
    pid_t orchal_ = -1;
    pid_t helper_ = -1;  // another program a test runs beside (a tray host)
    WindowHandle window_ = kNoWindow;
    int menuBarHeight_ = 0;
};

}  // namespace program_e2e
