#include "recognition/GameWindowFinder.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/PlatformHelpers.h"
#include "recognition/BrowserPageArea.h"

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                          [&](char a, char b) { return lower(a) == lower(b); });
    return it != text.end() || part.empty();
}

std::string truncated(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// The browser classes of Windows; every window system adds its own.
constexpr std::string_view kChromiumClass = "Chrome_WidgetWin_1";
constexpr std::string_view kOtherBrowserClasses[] = {"IEFrame", "MozillaWindowClass"};

bool containsAny(std::string_view className, const std::vector<std::string_view>& parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) { return contains(className, part); });
}

}  // namespace

const std::vector<std::string_view>& skippedWindowClasses() {
    static const std::vector<std::string_view> classes = {
        "ThumbnailClass",       "Button",
        "Shell_TrayWnd",        "Progman",
        "SysListView32",        "SHELLDLL_DefView",
        "SysHeader",            "CabinetWClass",
        "Desktop User Picture", "DV2ControlHost",
        "SideBar",              "tooltips_class",
        "WorkerW",              "Internet Explorer_Hidden",
        "ComboLBox",            "ThumbnailStackClass",
        "#32770",               kBugReportWindowClass,
        "TCallMonitorForm",     "HwndWrapper",
        "WindowsForms",         "ACMON",
        "YahooWendrelMain",     "ROCKETDOCK",
        "wndclass NumLock OSD", "BasicWindow",
        "TStarForm",            "RfFloatingBar",
        "TForm1",               "Afx:0000000000400000:0",
        "CompatWindowDesktop",  "StartMenuSearchPane",
        "MagnifierWindow",      "SymHTMLDialog",
        "Windows.UI.Core.CoreWindow", "PokkiSimpleAppClass",
        "OSKMainClass",         "CisMainWizard",
        "OtakuSoftware",        "Qt5QWindow",
    };
    return classes;
}

bool isChromiumWindowClass(std::string_view className, const BrowserClassNames& platform) {
    return contains(className, kChromiumClass) || containsAny(className, platform.chromium);
}

bool isBrowserWindowClass(std::string_view className, const BrowserClassNames& platform) {
    return isChromiumWindowClass(className, platform) || containsAny(className, platform.other) ||
           std::any_of(std::begin(kOtherBrowserClasses), std::end(kOtherBrowserClasses),
                       [&](std::string_view c) { return contains(className, c); });
}

GameWindowFinder::GameWindowFinder(WindowSystem& windows, InputDevice& input, Clock& clock)
    : windows_(windows), input_(input), clock_(clock) {}

bool GameWindowFinder::isCandidate(WindowHandle window) const {
    if (!windows_.isShown(window)) return false;
    const std::string title = truncated(windows_.windowTitle(window), kTitleChars);
    if (title.empty()) return false;
    // A class name that cannot be read fails the test like an empty title does.
    const std::string className = truncated(windows_.className(window), kClassChars);
    if (className.empty()) return false;
    for (std::string_view skipped : skippedWindowClasses()) {
        if (contains(className, skipped)) return false;
    }
    if (contains(title, kSkippedTitle)) return false;
    const std::optional<ScreenRect> outer = windows_.windowRect(window);
    if (!outer) return false;
    return outer->right - outer->left > kMinWidthExclusive && outer->bottom - outer->top > kMinHeightExclusive;
}

std::vector<WindowHandle> GameWindowFinder::listCandidateWindows() const {
    std::vector<WindowHandle> candidates;
    for (WindowHandle window : windows_.topLevelWindows()) {
        if (isCandidate(window)) candidates.push_back(window);
    }
    return candidates;
}

bool GameWindowFinder::findGameWindow(Point gameAreaOrigin) {
    gameWindow_ = kNoWindow;
    const WindowHandle desktop = windows_.desktopWindow();
    const WindowHandle remembered = rememberedGameWindow_;
    // A shown window exists, so its existence is not asked separately.
    if (remembered != kNoWindow && windows_.isShown(remembered) && remembered != desktop) {
        gameWindow_ = remembered;
        return true;
    }

    const bool originKnown = isGameAreaOriginKnown(gameAreaOrigin);
    // A browser shows its shown tab's title: a window that names the game comes before others in
    // front of it, another browser window included.
    std::vector<WindowHandle> candidates = listCandidateWindows();
    std::stable_partition(candidates.begin(), candidates.end(),
                          [&](WindowHandle window) { return titleNamesGame(window); });
    for (WindowHandle candidate : candidates) {
        if (gameWindow_ != kNoWindow) break;
        if (candidate == ownMainWindow_ || candidate == desktop) continue;
        gameWindow_ = candidate;
        if (originKnown && rememberedGameWindow_ == kNoWindow) {
            const std::optional<Point> screen = WindowToScreen(windows_, candidate, gameAreaOrigin);
            if (screen && TopLevelWindow(windows_, windows_.windowFromPoint(*screen)) == candidate) {
                rememberedGameWindow_ = candidate;
            }
        }
        if (originKnown && rememberedGameWindow_ != candidate) {
            rememberedGameWindow_ = kNoWindow;
            gameWindow_ = kNoWindow;
            return false;
        }
    }
    return gameWindow_ != kNoWindow;
}

bool GameWindowFinder::titleNamesGame(WindowHandle window) const {
    return contains(truncated(windows_.windowTitle(window), kTitleChars), kGameTitle);
}

bool GameWindowFinder::gameTabHidden() const {
    if (gameWindow_ == kNoWindow || titleNamesGame(gameWindow_)) return false;
    return isBrowserWindowClass(truncated(windows_.className(gameWindow_), kClassChars), windows_.browserClassNames());
}

void GameWindowFinder::prepareGameWindow(bool autoPlay, bool& sideIconSeen, bool& areaLocked) {
    // A. Change of window.
    if (gameWindow_ != lastGameWindow_) {
        fittedBrowserWindow_ = kNoWindow;
        lastPageReading_.reset();
        fitResizes_ = 0;
        sideIconSeen = false;
        areaLocked = false;
        if (gameWindow_ != kNoWindow) {
            zoomResetPending_ = true;
            lastChangeTime_ = clock_.tickCount();
        }
    }

    // B. Zoom reset, once per newly chosen window, after it has been in front for a while.
    const bool zoomReset = zoomResetPending_ && gameWindow_ != kNoWindow && windows_.foregroundWindow() == gameWindow_ &&
                           clock_.tickCount() - lastChangeTime_ >= kZoomResetDelayMs && !autoPlay;
    if (zoomReset) {
        zoomResetPending_ = false;
        const std::string className = truncated(windows_.className(gameWindow_), kClassChars);
        if (isBrowserWindowClass(className, windows_.browserClassNames())) {
            input_.injectKey(VirtualKey::Control, true);
            input_.injectKey(VirtualKey::Digit0, true);
            input_.injectKey(VirtualKey::Digit0, false);
            input_.injectKey(VirtualKey::Control, false);
        }
    } else if (sideIconSeen && gameWindow_ != kNoWindow && windows_.isWindow(gameWindow_) && !autoPlay) {
        // C. Page-area fitting of a Chromium-based browser.
        fitPageArea();
    }

    // D.
    lastGameWindow_ = gameWindow_;
}

bool GameWindowFinder::pageAreaFromPixels(const ScreenRect& window, ScreenRect& page) const {
    // The frames on both sides and at the bottom must be on the screen; nor is a window larger
    // than the screen copied whole.
    const ScreenSize screen = windows_.screenSize();
    const Region pixels = pixelsOf(window);
    if (!regionContains(originRegion(screen.width, screen.height), pixels)) return false;
    PixelBitmap picture;
    if (!windows_.copyScreen(pixels, picture)) return false;
    const std::optional<Region> area = findBrowserPageArea(picture);
    if (!area) return false;
    const Region pagePixels = snapshotToScreen(*area, window);
    page = screenRectOf(pagePixels);
    // Read only from the browser's own pixels: the rows down to the page's first one, where the
    // toolbar and its line are, and the rows from the page's last one down, where the bottom
    // frame is, must not lie under any other window (the program's own included).
    const Region top{pixels.left, pixels.top, pixels.right, pagePixels.top};
    const Region bottom{pixels.left, pagePixels.bottom, pixels.right, pixels.bottom};
    return coveredInFront(windows_, gameWindow_, top) == false && coveredInFront(windows_, gameWindow_, bottom) == false;
}

void GameWindowFinder::fitPageArea() {
    const std::string className = truncated(windows_.className(gameWindow_), kClassChars);
    if (!isChromiumWindowClass(className, windows_.browserClassNames())) return;
    // The user keeps this window maximised: its size is not the program's to change.
    if (windows_.isMaximised(gameWindow_)) return;
    // The page area is a child window where the window system shows one (Windows); otherwise it
    // is found in the browser window's pixels (X11), and a resize waits until two ticks in a row
    // read the same.
    ScreenRect p;
    ScreenRect w;
    const WindowHandle page = findChildWindowByClass(gameWindow_, kChromiumPageAreaClass, false);
    if (page != kNoWindow) {
        fittedBrowserWindow_ = gameWindow_;
        const std::optional<ScreenRect> pageRect = windows_.windowRect(page);
        const std::optional<ScreenRect> windowRect = windows_.windowRect(gameWindow_);
        if (!pageRect || !windowRect) return;
        p = *pageRect;
        w = *windowRect;
    } else {
        const std::optional<ScreenRect> windowRect = windows_.windowRect(gameWindow_);
        if (!windowRect || !pageAreaFromPixels(*windowRect, p)) {
            lastPageReading_.reset();
            return;
        }
        w = *windowRect;
        fittedBrowserWindow_ = gameWindow_;
        const PageReading reading{w, p};
        const bool confirmed = lastPageReading_ == reading;
        lastPageReading_ = reading;
        if (!confirmed) return;
    }
    const std::int32_t pageWidth = p.right - p.left;
    const std::int32_t pageHeight = p.bottom - p.top;
    if (pageWidth == kPageWidth && pageHeight == kPageHeight) {
        fitResizes_ = 0;
        return;
    }
    // A page that does not follow the resizes (another window's pixels taken for it, a browser
    // that keeps its own size) is left alone after a few.
    if (pageFitStopped()) return;
    ++fitResizes_;
    lastPageReading_.reset();
    const std::int32_t windowWidth = w.right - w.left;
    const std::int32_t windowHeight = w.bottom - w.top;
    const std::int32_t target = windowWidth - pageWidth + kPageWidth;
    // A shrink stops 5 pixels short and a grow is exact, so repeated ticks settle at 848.
    if (pageHeight != kPageHeight) {
        windows_.resizeWindow(gameWindow_, target - 5, windowHeight - pageHeight + kPageHeight);
    } else if (pageWidth > kPageWidth) {
        windows_.resizeWindow(gameWindow_, target - 5, windowHeight);
    } else {
        windows_.resizeWindow(gameWindow_, target, windowHeight);
    }
}

WindowHandle GameWindowFinder::findChildWindowByClass(WindowHandle parent, std::string_view substring,
                                                      bool caseSensitive) const {
    for (WindowHandle child : windows_.descendantWindows(parent)) {
        const std::string className = truncated(windows_.className(child), kClassChars);
        if (className.empty()) continue;
        if (caseSensitive ? contains(className, substring) : containsIgnoringCase(className, substring)) return child;
    }
    return kNoWindow;
}

bool GameWindowFinder::bringGameToFront() { return windows_.setForegroundWindow(gameWindow_); }
