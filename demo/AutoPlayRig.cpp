/*
 * Builds a simulated desktop with the game in a browser window and wires the whole companion to it
 * (screen recognition, engine, control cycle), then drives everything on the desktop's virtual
 * clock. DesktopTimers gives the cycle and the screen their timers, event pump and clock. runFor
 * and run move time forward one timer at a time and wait for the engine's search before each step.
 * run reads the game content's event list to count pairs and deals, and turns AutoPlay on once the
 * game area is found. It stops on the requested number of deals, when AutoPlay stops, or at the
 * time limit, and then collects the click tallies.
 */
#include "demo/AutoPlayRig.h"

#include <map>

#include "app/ControlCycle.h"
#include "app/EngineSolverPort.h"
#include "app/SettingsCycleSettings.h"
#include "demo/OrchalWindowContent.h"
#include "platform/PlatformHelpers.h"
#include "recognition/GameScreen.h"
#include "recognition/GameWindowFinder.h"
#include "settings/Settings.h"
#include "solver/Engine.h"
#include "util/Random.h"
#include "wiring/GameScreenPorts.h"

namespace {

// Window timers on the desktop's virtual clock. Due timers fire when the event loop runs:
// from the rig's main loop and from every pump inside a wait, as window timers do.
class DesktopTimers final : public TimerService, public EventPump, public CycleClock {
public:
    // Keeps a reference to the desktop, which supplies the clock for every due time.
    explicit DesktopTimers(MemoryDesktop& desktop) : desktop_(desktop) {}

    // Called with a timer's id for each due timer. When it is unset, due timers are still
    // rescheduled but nothing runs.
    std::function<void(int)> fire;

    // A zero period becomes 1 ms. Otherwise a fired timer would be due again at the same tick, and
    // pumpPending would never return. Setting an id that already exists replaces its entry and
    // gives it a new sequence number.
    void setTimer(int id, std::uint32_t periodMs) override {
        const std::uint32_t period = periodMs == 0 ? 1 : periodMs;
        timers_[id] = Entry{desktop_.tickCount() + period, period, seq_++};
    }
    void killTimer(int id) override { timers_.erase(id); }

    // Repeatedly fires the earliest due timer, ties going to the lower sequence number, until none
    // is due. While the clock stands still, a timer that stays set fires at most once per call,
    // because rescheduling puts its due time at least 1 ms ahead.
    void pumpPending() override {
        for (;;) {
            auto next = timers_.end();
            const std::uint32_t now = desktop_.tickCount();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                // The signed difference survives the 32-bit tick counter wrapping. With due 5 and
                // now 0xFFFFFFF0, 5 - now is 21, which is positive, so the timer is not yet due.
                if (static_cast<std::int32_t>(it->second.due - now) > 0) continue;
                if (next == timers_.end() || earlier(it->second, next->second)) next = it;
            }
            if (next == timers_.end()) return;
            // Rescheduling comes before the callback, so a killTimer or setTimer made inside the
            // callback wins. The iterator is not used after fire, so erasing the entry there is
            // harmless.
            next->second.due = now + next->second.period;
            next->second.seq = seq_++;
            if (fire) fire(next->first);
        }
    }

    // Advances the clock to the earliest due timer and runs the event loop once.
    void runNext() {
        // Picks the earliest timer whether it is due or not. For example, at now 1000 with the
        // earliest due at 1040, the clock moves 40 ms. An overdue timer moves it by 0, and with no
        // timers the clock moves 500 ms.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (next == timers_.end() || earlier(it->second, next->second)) next = it;
        }
        const std::uint32_t now = desktop_.tickCount();
        std::uint32_t step = 500;
        if (next != timers_.end()) {
            const std::int32_t wait = static_cast<std::int32_t>(next->second.due - now);
            step = wait > 0 ? static_cast<std::uint32_t>(wait) : 0;
        }
        if (step > 0) desktop_.advance(step);
        pumpPending();
    }

    std::uint32_t tickCount() override { return desktop_.tickCount(); }
    // A fixed base plus the virtual tick count, so local time is the same in every run.
    std::int64_t localTimeMs() override { return 1'790'000'000'000 + static_cast<std::int64_t>(desktop_.tickCount()); }

private:
    struct Entry {
        std::uint32_t due;
        std::uint32_t period;
        std::uint64_t seq;
    };
    // Compares due times by their wrapped difference and breaks ties by sequence number. Timers
    // due at the same tick therefore fire in the order they were last set or rescheduled.
    static bool earlier(const Entry& a, const Entry& b) {
        const std::int32_t d = static_cast<std::int32_t>(a.due - b.due);
        return d < 0 || (d == 0 && a.seq < b.seq);
    }

    MemoryDesktop& desktop_;
    std::map<int, Entry> timers_;
    std::uint64_t seq_ = 0;
};

// Keeps only the status slot's text and the last screen state for inspection. It ignores the other
// view calls and never reports the AutoPlay button under any point.
class QuietView final : public CycleView {
public:
    void setScreenState(const std::string& state) override { screenState = state; }
    void setActions(const ActionList&) override {}
    void setText(int slot, const std::string& text) override {
        if (slot == kStatusSlot) status = text;
    }
    void setAutoPlayLook(bool) override {}
    bool isAutoPlayButtonAt(Point) override { return false; }

    std::string status;
    std::string screenState;
};

// Cursor and mouse-button queries go to the in-memory desktop. No bug report window is ever open.
class DesktopForCycle final : public DesktopPort {
public:
    explicit DesktopForCycle(MemoryDesktop& desktop) : desktop_(desktop) {}
    Point cursorPos() override { return desktop_.cursorPosition(); }
    void setCursorPos(Point p) override { desktop_.setCursorDirect(p); }
    bool isMouseButtonDown() override { return IsMouseButtonDown(desktop_, false); }
    bool bugReportWindowOpen() override { return false; }

private:
    MemoryDesktop& desktop_;
};

orchal::GameConfig configFor(const RigOptions& o) {
    orchal::GameConfig config;
    config.layout = o.layout;
    config.seed = o.seed;
    config.slots = o.slots;
    config.showIntro = o.showIntro;
    config.browserMode = o.browserMode;
    config.playAgainLayout = o.playAgainLayout;
    return config;
}

// In browser mode only the top-left corner is used; the outer size then comes from the page size
// plus the chrome height.
constexpr ScreenRect kBrowserRect{20, 40, 880, 740};  // 860 x 700
constexpr std::int32_t kBrowserChromeHeight = 80;      // tab strip and address bar above the page
constexpr std::int32_t kPageWidth = GameWindowFinder::kPageWidth;
constexpr std::int32_t kPageHeight = GameWindowFinder::kPageHeight;

}  // namespace

// Members are built in declaration order. desktop comes before timers and screen, engine before
// screen and solver, view and desktopPort before cycle, and cycle before autoPlayState. Reordering
// the fields would hand these constructors references to objects not yet built.
struct AutoPlayRig::Impl {
    explicit Impl(const RigOptions& o)
        : options(o),
          game(configFor(o)),
          timers(desktop),
          random(o.seed),
          settings(o.settings),
          cycleSettings(settings),
          screen(GameScreen::Platform{desktop, desktop, desktop, timers, random}, engine, settings),
          port(screen),
          solver(engine),
          desktopPort(desktop),
          cycle(ControlCycle::Ports{timers, port, solver, view, desktopPort, timers, cycleSettings}),
          autoPlayState(cycle) {
        // Timers only fire from pumpPending, so this callback is in place before any timer can
        // run.
        timers.fire = [this](int id) { cycle.onTimer(id); };
        screen.setAutoPlayState(&autoPlayState);
        buildDesktop();
        // Taken before any play, as the base from which each deal's tilesLeft is derived.
        initialTiles = game.remaining();
    }

    void buildDesktop() {
        // Back to front: a terminal and a minimised editor behind, the game's browser window,
        // the companion's own window beside it, a panel across the top.
        // None of them overlaps the game's window, so its screen copies stay cheap.
        const WindowHandle terminal = desktop.createWindow("XTerm", "Terminal", {900, 600, 1270, 1010});
        desktop.setFill(terminal, {0x10, 0x10, 0x10});
        const WindowHandle editor = desktop.createWindow("Gedit", "notes.txt", {200, 760, 880, 1010});
        desktop.setMinimised(editor, true);

        orchal::RenderOptions render;
        if (options.browserMode) {
            // The outer window is {20, 40, 20 + kPageWidth, 40 + 80 + kPageHeight}. The page child
            // fills it below the 80-pixel chrome and stretches with it; the game is drawn into
            // that child as a site page.
            const ScreenRect outer{kBrowserRect.left, kBrowserRect.top, kBrowserRect.left + kPageWidth,
                                   kBrowserRect.top + kBrowserChromeHeight + kPageHeight};
            browser = desktop.createWindow("Chromium", "Mahjong Orchal - Chromium", outer);
            desktop.setFill(browser, {0x50, 0x48, 0x44});
            page = desktop.createWindow("Chrome_RenderWidgetHostHWND", "", {outer.left, outer.top + kBrowserChromeHeight,
                                                                           outer.right, outer.bottom},
                                        browser);
            desktop.setStretchWithParent(page, true);
            render = orchal::browserRenderOptions();
            render.width = kPageWidth;
            render.height = kPageHeight;
            render.origin = options.origin;
            render.sitePage = true;
            render.home = {kPageWidth - 18, 150};
        } else {
            // Without browser mode, the game is drawn straight into the whole 860 x 700 browser
            // window, and page and browser are the same handle.
            browser = desktop.createWindow("Chromium", "Mahjong Orchal - Chromium", kBrowserRect);
            page = browser;
            render.width = kBrowserRect.right - kBrowserRect.left;
            render.height = kBrowserRect.bottom - kBrowserRect.top;
            render.origin = options.origin;
        }
        content = std::make_shared<OrchalWindowContent>(game, render, desktop, options.frameDelayMs);
        desktop.setContent(page, content);

        ownWindow = desktop.createWindow("OrvaneWendrel", "Orvane Wendrel", {960, 60, 1260, 580});
        // Tells the window finder which window is the companion's own.
        screen.windowFinder().setOwnMainWindow(ownWindow);
        desktop.createWindow("xfce4-panel", "Panel", {0, 0, 1280, 28});
        // The companion's own window starts in front, so the game's window is not the foreground
        // window.
        desktop.setForegroundDirect(ownWindow);
        // The user's hand rests on an empty part of the game's window.
        desktop.setCursorDirect({kBrowserRect.left + 8, kBrowserRect.bottom - 8});
    }

    RigOptions options;
    MemoryDesktop desktop;
    orchal::Game game;
    DesktopTimers timers;
    PseudoRandom random;
    Settings settings;
    SettingsCycleSettings cycleSettings;
    Engine engine;
    GameScreen screen;
    GameScreenGamePort port;
    EngineSolverPort solver;
    QuietView view;
    DesktopForCycle desktopPort;
    ControlCycle cycle;
    ControlCycleAutoPlayState autoPlayState;
    std::shared_ptr<OrchalWindowContent> content;
    WindowHandle browser = kNoWindow;
    WindowHandle page = kNoWindow;
    WindowHandle ownWindow = kNoWindow;
    std::int32_t initialTiles = 0;
    bool started = false;
};

AutoPlayRig::AutoPlayRig(const RigOptions& options) : impl_(std::make_unique<Impl>(options)) {}

AutoPlayRig::~AutoPlayRig() {
    // Waits for the engine's search before the members are destroyed.
    if (impl_) impl_->engine.waitForSearch();
}

// Starts the cycle on the first call only. Each pass jumps to the next timer, so the clock can
// pass end by up to one step: with end at 10,000 and the next timer due at 10,300, the run stops
// at 10,300.
void AutoPlayRig::runFor(std::uint32_t ms) {
    Impl& s = *impl_;
    if (!s.started) {
        s.cycle.start();
        s.started = true;
    }
    const std::uint32_t end = s.desktop.tickCount() + ms;
    while (static_cast<std::int32_t>(end - s.desktop.tickCount()) > 0) {
        // Searches take microseconds; finishing them before time moves on keeps runs reproducible.
        s.engine.waitForSearch();
        s.timers.runNext();
    }
}

RigResult AutoPlayRig::run() {
    Impl& s = *impl_;
    RigResult result;
    if (!s.started) {
        s.cycle.start();
        s.started = true;
    }
    const std::uint32_t begin = s.desktop.tickCount();
    std::uint32_t dealStart = begin;
    bool autoPlayStarted = false;
    std::size_t seenEvents = 0;
    bool cleared = false;
    std::int32_t pairs = 0;

    // Closes a deal. tilesLeft uses the tile count of the first deal: 144 tiles with 30 pairs
    // removed gives 144 - 60 = 84. The deal's time runs from the previous deal's end, and the pair
    // and cleared counters start again.
    auto endDeal = [&] {
        DealResult deal;
        deal.cleared = cleared;
        deal.pairsRemoved = pairs;
        deal.tilesLeft = s.initialTiles - 2 * pairs;
        deal.virtualMs = s.desktop.tickCount() - dealStart;
        result.deals.push_back(deal);
        dealStart = s.desktop.tickCount();
        cleared = false;
        pairs = 0;
    };

    for (;;) {
        s.engine.waitForSearch();
        const auto& events = s.content->events();
        // seenEvents lasts across passes, so each event in the growing list is handled exactly
        // once.
        for (; seenEvents < events.size(); ++seenEvents) {
            switch (events[seenEvents].kind) {
                case orchal::Event::Kind::PairRemoved: ++pairs; break;
                case orchal::Event::Kind::GameWon: cleared = true; break;
                // A new deal closes the one before it, using the counts gathered so far.
                case orchal::Event::Kind::NewDeal: endDeal(); break;
                case orchal::Event::Kind::ButtonPressed: result.buttons.push_back(events[seenEvents].name); break;
                case orchal::Event::Kind::Shuffled: result.buttons.push_back("(shuffled)"); break;
                case orchal::Event::Kind::HintShown: result.buttons.push_back("(hint shown)"); break;
                default: break;
            }
        }
        // Checked after the events are taken in, so a NewDeal that completes the count ends the
        // run before any more time passes.
        if (static_cast<int>(result.deals.size()) >= s.options.deals) break;
        // autoPlayStarted takes the cycle's actual state. If the toggle did not turn AutoPlay on,
        // it is tried again on the next pass.
        if (!autoPlayStarted && s.screen.hasGameArea()) {
            s.cycle.toggleAutoPlay();
            autoPlayStarted = s.cycle.autoPlayOn();
        }
        if (autoPlayStarted && !s.cycle.autoPlayOn()) {
            // The end-of-game dialog stopped AutoPlay: the deal has ended.
            result.autoPlayStopped = true;
            endDeal();
            break;
        }
        // Unsigned elapsed virtual time since the start of the run. Going past the limit marks the
        // run stuck without closing the open deal.
        if (s.desktop.tickCount() - begin > s.options.timeLimitMs) {
            result.stuck = true;
            break;
        }
        s.timers.runNext();
    }

    const ClickTally& tally = s.content->tally();
    result.clicks = tally.clicks;
    result.clicksOnNothing = tally.onNothing;
    result.clicksNoEffect = tally.noEffect;
    result.noEffectByTarget = tally.noEffectByTarget;
    result.noEffectDetails = tally.noEffectDetails;
    // Counts every click whose top-level window is not the browser, such as clicks on the
    // companion's own window or the panel.
    for (const InputRecord& click : s.desktop.clicks()) {
        if (click.topLevel != s.browser) ++result.clicksOutsideGame;
    }
    result.gamesCounted = s.cycle.statistics().gamesPlayed();
    result.virtualMs = s.desktop.tickCount() - begin;
    return result;
}

// Composes the desktop as it looks now, on every call.
PixelBitmap AutoPlayRig::screen() const { return impl_->desktop.composeScreen(); }
MemoryDesktop& AutoPlayRig::desktop() { return impl_->desktop; }
orchal::Game& AutoPlayRig::game() { return impl_->game; }
GameScreen& AutoPlayRig::gameScreen() { return impl_->screen; }
Engine& AutoPlayRig::engine() { return impl_->engine; }
ControlCycle& AutoPlayRig::cycle() { return impl_->cycle; }
Settings& AutoPlayRig::settings() { return impl_->settings; }
// Returns the top-level browser window, even in browser mode where the game is drawn in its page
// child.
WindowHandle AutoPlayRig::gameWindow() const { return impl_->browser; }
