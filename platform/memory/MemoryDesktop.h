#pragma once
// An in-memory desktop for tests: windows with classes, titles, outer rectangles, stacking order,
// visible and minimised states and child windows; a framebuffer composed from the windows' pixels;
// injected input routed to the window under the cursor and recorded; a virtual clock whose tick
// count advances only when someone sleeps or the test advances it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/DrawingLog.h"
#include "imaging/PixelBitmap.h"
#include "platform/Clock.h"
#include "platform/InputDevice.h"
#include "platform/WindowSystem.h"

// What a window shows and how it reacts to input. A game or any other fixture plugs in here.
class WindowContent {
public:
    virtual ~WindowContent() = default;
    // Paints the window: `target` already has the window's outer size and its fill colour;
    // (0, 0) is the outer top-left corner.
    virtual void paint(PixelBitmap& target) = 0;
    // A button pressed or released with the cursor at `windowPoint` (relative to the outer
    // top-left corner of the window that owns this content).
    virtual void mouseButton(MouseButton /*button*/, bool /*down*/, Point /*windowPoint*/) {}
    virtual void mouseMove(Point /*windowPoint*/) {}
    // A key event while the window (or its top-level window) is the foreground window.
    virtual void key(VirtualKey /*key*/, bool /*down*/) {}
};

// One injected event as it happened.
struct InputRecord {
    enum class Kind { Move, ButtonDown, ButtonUp, KeyDown, KeyUp };
    Kind kind = Kind::Move;
    MouseButton button = MouseButton::Left;  // button events only
    VirtualKey key = VirtualKey::Control;    // key events only
    Point screen;                            // cursor position when the event happened
    WindowHandle window = kNoWindow;         // deepest window under the cursor (keys: the foreground window)
    WindowHandle topLevel = kNoWindow;       // its top-level window
    Point windowPoint;                       // `screen` relative to `window`'s outer top-left corner
    std::uint32_t tick = 0;                  // virtual tick count at the event
    bool dropped = false;                    // a press of a button already down: never delivered
};

class MemoryDesktop final : public WindowSystem, public InputDevice, public Clock {
public:
    explicit MemoryDesktop(ScreenSize screen = {1280, 1024}, Bgr background = {0x40, 0x30, 0x20});
    ~MemoryDesktop() override;

    // ---- building the desktop ----
    // A new window in front of its siblings: a top-level window when `parent` is kNoWindow, else
    // a child of `parent`. `outer` is in screen coordinates, right and bottom one beyond.
    WindowHandle createWindow(const std::string& className, const std::string& title, ScreenRect outer,
                              WindowHandle parent = kNoWindow);
    void destroyWindow(WindowHandle window);  // and its descendants
    void setTitle(WindowHandle window, const std::string& title);
    void setClassName(WindowHandle window, const std::string& className);
    void setVisible(WindowHandle window, bool visible);
    void setMinimised(WindowHandle window, bool minimised);
    void setMaximised(WindowHandle window, bool maximised);
    // Moves the window and its descendants to `outer`'s top-left corner and gives it `outer`'s size.
    void setWindowRect(WindowHandle window, ScreenRect outer);
    // A child marked so keeps its margins to its parent's edges when the parent is resized
    // (a browser's page area does).
    void setStretchWithParent(WindowHandle child, bool stretch);
    // An always-on-top window stays in front of every other top-level window.
    void setTopmost(WindowHandle window, bool topmost);
    void raiseWindow(WindowHandle window);  // to the front of its siblings (behind topmost ones)
    void lowerWindow(WindowHandle window);  // to the back of its siblings
    void setFill(WindowHandle window, Bgr fill);
    void setContent(WindowHandle window, std::shared_ptr<WindowContent> content);
    // Makes the window the foreground window without raising it.
    void setForegroundDirect(WindowHandle window) { foreground_ = window; }
    // When false, setForegroundWindow refuses (as Windows does for background processes).
    void setForegroundAllowed(bool allowed) { foregroundAllowed_ = allowed; }
    // When true (the default), a button press activates and raises the top-level window under the cursor.
    void setClickActivates(bool activates) { clickActivates_ = activates; }
    // The browsers of this desktop: by default windows of class "Chromium" (Chromium-based) and
    // "firefox".
    void setBrowserClassNames(BrowserClassNames names) { browserClassNames_ = std::move(names); }

    // ---- the user's hand ----
    // Each physical button has one state, as on an X server: the user's press and an injected
    // press set it, either release clears it. An injected press of a button that is already down
    // is dropped, and an injected release ends the user's hold.
    void setUserButton(MouseButton button, bool down);
    void setButtonsSwapped(bool swapped) { swapped_ = swapped; }
    void setCursorDirect(Point screen);
    // While on, injected moves and button events are refused, as a window system can refuse them.
    void setInputRefused(bool refused) { inputRefused_ = refused; }

    // ---- what happened ----
    const std::vector<InputRecord>& inputLog() const { return inputLog_; }
    void clearInputLog() { inputLog_.clear(); }
    std::vector<InputRecord> clicks() const;  // ButtonDown records that were delivered
    std::int32_t resizeCount() const { return resizeCount_; }
    // The whole screen as it looks now.
    PixelBitmap composeScreen() const;
    // When on, drawing is reported as an X server reports it: at each drawing mark the screen is
    // composed and compared with its previous composition, and the rectangle around what changed
    // counts as one drawing. Off by default: every region then counts as drawn on.
    void setReportsDrawing(bool reports) { reportsDrawing_ = reports; }

    // ---- the virtual clock ----
    void advance(std::uint32_t milliseconds);
    void setTickCount(std::uint32_t tick) { tick_ = tick; }
    void setLocalTimeBase(const LocalDateTime& base) { timeBase_ = base; timeBaseTick_ = tick_; }
    // Called after every sleep and advance with the new tick count (virtual timers hook in here).
    void setTickListener(std::function<void(std::uint32_t)> listener) { tickListener_ = std::move(listener); }

    // ---- ScreenSource / WindowSystem ----
    WindowHandle desktopWindow() const override { return kDesktop; }
    std::optional<ScreenRect> windowRect(WindowHandle window) const override;
    bool copyScreen(const Region& region, PixelBitmap& out) override;
    std::uint64_t drawingMark() override;
    std::optional<Region> drawnWithin(std::uint64_t mark, const Region& region) override;
    std::vector<WindowHandle> topLevelWindows() const override;
    std::vector<WindowHandle> descendantWindows(WindowHandle parent) const override;
    bool isWindow(WindowHandle window) const override;
    bool isVisible(WindowHandle window) const override;
    bool isMinimised(WindowHandle window) const override;
    bool isMaximised(WindowHandle window) const override;
    std::string className(WindowHandle window) const override;
    std::string windowTitle(WindowHandle window) const override;
    WindowHandle parentWindow(WindowHandle window) const override;
    WindowHandle windowFromPoint(Point screen) const override;
    WindowHandle foregroundWindow() const override;
    bool setForegroundWindow(WindowHandle window) override;
    bool resizeWindow(WindowHandle window, std::int32_t width, std::int32_t height) override;
    ScreenSize screenSize() const override { return screen_; }
    const BrowserClassNames& browserClassNames() const override { return browserClassNames_; }

    // ---- InputDevice ----
    Point cursorPosition() const override { return cursor_; }
    bool injectMouseMove(Point screen) override;
    bool injectMouseButton(MouseButton button, bool down) override;
    Guarded injectMouseMoveFrom(Point expected, Point screen) override;
    Guarded injectMouseButtonAt(Point expected, MouseButton button, bool down) override;
    void injectKey(VirtualKey key, bool down) override;
    bool isPhysicalButtonDown(MouseButton button) const override;
    bool buttonsSwapped() const override { return swapped_; }

    // ---- Clock ----
    std::uint32_t tickCount() const override { return tick_; }
    void sleep(std::uint32_t milliseconds) override { advance(milliseconds); }
    LocalDateTime localTime() const override;

    static constexpr WindowHandle kDesktop = 1;

private:
    struct Window {
        WindowHandle handle = kNoWindow;
        WindowHandle parent = kNoWindow;  // kNoWindow for top-level windows
        std::string className;
        std::string title;
        ScreenRect outer;
        bool visible = true;
        bool minimised = false;
        bool maximised = false;
        bool stretch = false;
        bool topmost = false;
        Bgr fill{0xF0, 0xF0, 0xF0};
        std::shared_ptr<WindowContent> content;
        std::vector<WindowHandle> children;  // front to back
    };

    Window* find(WindowHandle window);
    const Window* find(WindowHandle window) const;
    std::vector<WindowHandle>& siblingsOf(const Window& window);
    void insertInFront(const Window& window);
    bool shown(const Window& window) const;  // visible, not minimised, all ancestors shown
    WindowHandle topLevelOf(WindowHandle window) const;
    WindowHandle deepestAt(const Window& window, Point screen) const;
    void collectDescendants(const Window& window, std::vector<WindowHandle>& out) const;
    void shiftTree(Window& window, std::int32_t dx, std::int32_t dy);
    void paintTree(const Window& window, const Region& clip, const Region& region, PixelBitmap& out) const;
    void record(InputRecord::Kind kind, MouseButton button, VirtualKey key, WindowHandle window);

    ScreenSize screen_;
    Bgr background_;
    std::map<WindowHandle, Window> windows_;
    std::vector<WindowHandle> topLevel_;  // front to back
    WindowHandle nextHandle_ = 0x100;
    WindowHandle foreground_ = kNoWindow;
    bool foregroundAllowed_ = true;
    bool clickActivates_ = true;
    BrowserClassNames browserClassNames_{{"Chromium"}, {"firefox"}};

    Point cursor_;
    bool buttonDown_[3] = {false, false, false};
    bool swapped_ = false;
    bool inputRefused_ = false;
    std::vector<InputRecord> inputLog_;
    std::int32_t resizeCount_ = 0;

    std::uint32_t tick_ = 1000000;
    LocalDateTime timeBase_{2026, 1, 1, 12, 0, 0, 0};
    std::uint32_t timeBaseTick_ = 1000000;
    std::function<void(std::uint32_t)> tickListener_;
    bool reportsDrawing_ = false;
    PixelBitmap lastComposed_;      // the screen at the latest drawing mark
    DrawingLog drawings_;
};
