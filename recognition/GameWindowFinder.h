#pragma once
// Which top-level window shows the game: the candidate list with its skip list, the choice of
// the frontmost eligible window, the window confirmed under the game area origin, and the
// preparation of a newly chosen browser window (zoom reset, page-area fitting).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/InputDevice.h"
#include "platform/WindowSystem.h"
#include "util/Geometry.h"

// Class substrings of windows that are never taken for the game, in the order they are tested.
const std::vector<std::string_view>& skippedWindowClasses();
// A window whose title contains this is never taken either.
inline constexpr std::string_view kSkippedTitle = "Microsoft Store";
// The game's name as a browser shows it in the title of the window whose active tab shows the
// game. A browser window without it shows another page: the game's tab, if any, is hidden.
inline constexpr std::string_view kGameTitle = "Mahjong Orchal";
// The class of the program's own bug-report window, one of the skipped classes.
inline constexpr std::string_view kBugReportWindowClass = "libBRDlg";

// Browser main windows: the class contains "IEFrame", "Chrome_WidgetWin_1" or
// "MozillaWindowClass", or a browser class name of the window system (`platform`).
bool isBrowserWindowClass(std::string_view className, const BrowserClassNames& platform);
// Chromium-based browser main windows, whose page area can be fitted: "Chrome_WidgetWin_1" or a
// Chromium class name of the window system.
bool isChromiumWindowClass(std::string_view className, const BrowserClassNames& platform);
// The page area of a Chromium-based browser (matched case-insensitively) where the window system
// shows it as a child window; elsewhere it is found in the window's pixels (BrowserPageArea.h).
inline constexpr std::string_view kChromiumPageAreaClass = "Chrome_RenderWidgetHostHWND";

// A game area origin is known when it is not (0, 0), the origin before a location finds one.
inline bool isGameAreaOriginKnown(Point origin) { return origin != Point{}; }

class GameWindowFinder {
public:
    static constexpr std::int32_t kMinWidthExclusive = 450;
    static constexpr std::int32_t kMinHeightExclusive = 400;
    static constexpr std::size_t kTitleChars = 250;
    static constexpr std::size_t kClassChars = 100;
    static constexpr std::uint32_t kZoomResetDelayMs = 3000;
    static constexpr std::int32_t kPageWidth = 848;
    static constexpr std::int32_t kPageHeight = 600;

    GameWindowFinder(WindowSystem& windows, InputDevice& input, Clock& clock);

    // The system's own main window, never taken for the game.
    void setOwnMainWindow(WindowHandle window) { ownMainWindow_ = window; }
    WindowHandle ownMainWindow() const { return ownMainWindow_; }

    // Eligible top-level windows, front to back.
    std::vector<WindowHandle> listCandidateWindows() const;
    // Chooses the game window for this tick: of the eligible windows, the frontmost whose title
    // names the game, else the frontmost. `gameAreaOrigin` is the origin of the latest location in
    // snapshot coordinates, (0, 0) when none is known (isGameAreaOriginKnown).
    bool findGameWindow(Point gameAreaOrigin);
    // The game window is a browser window whose shown tab is not the game's (its title does not
    // name the game): nothing of the game can be seen in it.
    bool gameTabHidden() const;
    // Run after each successful findGameWindow. `sideIconSeen` and `areaLocked` are the game area
    // location's flags, cleared here when the game window changes; `autoPlay` is the control
    // cycle's automatic-play state.
    void prepareGameWindow(bool autoPlay, bool& sideIconSeen, bool& areaLocked);
    // The first descendant of `parent` whose class contains `substring`, or kNoWindow.
    WindowHandle findChildWindowByClass(WindowHandle parent, std::string_view substring, bool caseSensitive) const;
    // Asks the platform to make the game window the foreground window.
    bool bringGameToFront();
    bool hasGameWindow() const { return gameWindow_ != kNoWindow; }

    WindowHandle gameWindow() const { return gameWindow_; }
    WindowHandle rememberedGameWindow() const { return rememberedGameWindow_; }
    WindowHandle lastGameWindow() const { return lastGameWindow_; }
    std::uint32_t lastChangeTime() const { return lastChangeTime_; }
    bool zoomResetPending() const { return zoomResetPending_; }
    WindowHandle fittedBrowserWindow() const { return fittedBrowserWindow_; }
    // The game window's page area did not reach 848 x 600 in kMaxFitResizes resizes: it is not
    // resized any more until another window is chosen.
    bool pageFitStopped() const { return fitResizes_ >= kMaxFitResizes; }
    static constexpr int kMaxFitResizes = 4;
    // The game area location clears it when discovery fails.
    void clearFittedBrowserWindow() { fittedBrowserWindow_ = kNoWindow; }

private:
    bool isCandidate(WindowHandle window) const;
    bool titleNamesGame(WindowHandle window) const;
    void fitPageArea();
    // The page area of the browser window at `window` (screen) from its pixels; false while
    // another window lies over the rows it is read from.
    bool pageAreaFromPixels(const ScreenRect& window, ScreenRect& page) const;

    WindowSystem& windows_;
    InputDevice& input_;
    Clock& clock_;

    WindowHandle gameWindow_ = kNoWindow;
    WindowHandle rememberedGameWindow_ = kNoWindow;
    WindowHandle ownMainWindow_ = kNoWindow;
    WindowHandle lastGameWindow_ = kNoWindow;
    std::uint32_t lastChangeTime_ = 0;
    bool zoomResetPending_ = false;
    WindowHandle fittedBrowserWindow_ = kNoWindow;
    // The previous tick's page area read from pixels, with its window: a resize needs the same
    // reading twice in a row.
    struct PageReading {
        ScreenRect window;
        ScreenRect page;
        friend bool operator==(const PageReading&, const PageReading&) = default;
    };
    std::optional<PageReading> lastPageReading_;
    int fitResizes_ = 0;  // resizes of the game window that did not (yet) give 848 x 600
};
