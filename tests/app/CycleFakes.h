#pragma once
// Fakes of the cycle's ports and a virtual clock that fires window timers in due order.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ControlCycle.h"
#include "app/CycleInterfaces.h"

// Window timers on a virtual millisecond clock. A timer repeats every period until killed;
// setting it again restarts it. Timers due at the same moment fire in the order they were set.
class VirtualTimers : public TimerService, public CycleClock {
public:
    std::function<void(int)> fire;
    std::uint64_t now = 0;
    std::uint32_t tickBase = 0;             // tick count at virtual time 0
    std::int64_t localBase = 1'700'000'000'000;  // local time at virtual time 0

    void setTimer(int id, std::uint32_t periodMs) override {
        timers_[id] = Entry{now + std::max<std::uint32_t>(periodMs, 1), periodMs, seq_++};
        armings.push_back({id, periodMs});
    }
    void killTimer(int id) override { timers_.erase(id); }
    std::uint32_t tickCount() override { return tickBase + static_cast<std::uint32_t>(now); }
    std::int64_t localTimeMs() override { return localBase + static_cast<std::int64_t>(now); }

    bool armed(int id) const { return timers_.count(id) != 0; }
    std::optional<std::uint32_t> period(int id) const {
        auto it = timers_.find(id);
        if (it == timers_.end()) return std::nullopt;
        return it->second.period;
    }

    // Runs every timer due up to now + ms, in due order; handlers may set, kill and advance.
    void advance(std::uint64_t ms) { advanceTo(now + ms); }
    void advanceTo(std::uint64_t target) {
        for (;;) {
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.due > target) continue;
                if (next == timers_.end() || it->second.due < next->second.due ||
                    (it->second.due == next->second.due && it->second.seq < next->second.seq)) {
                    next = it;
                }
            }
            if (next == timers_.end()) break;
            now = std::max(now, next->second.due);
            next->second.due = now + std::max<std::uint32_t>(next->second.period, 1);
            int id = next->first;
            if (fire) fire(id);
        }
        now = std::max(now, target);
    }

    struct Arming {
        int id;
        std::uint32_t period;
    };
    std::vector<Arming> armings;

private:
    struct Entry {
        std::uint64_t due;
        std::uint32_t period;
        std::uint64_t seq;
    };
    std::map<int, Entry> timers_;
    std::uint64_t seq_ = 0;
};

inline std::string blankState() { return std::string(40, '.'); }
inline std::string stateWith(std::initializer_list<int> positions) {
    std::string s = blankState();
    for (int p : positions) s[static_cast<std::size_t>(p)] = 'X';
    return s;
}

class FakeGame : public GamePort {
public:
    explicit FakeGame(VirtualTimers& clock) : clock_(clock) {}

    bool window = true;       // a game window is known
    bool area = true;         // the game area is located
    bool locatable = true;    // locateGameArea finds window and area
    bool locateFails = false; // locateGameArea loses the area it had
    bool foreground = true;
    AreaSearchObstacle obstacle = AreaSearchObstacle::kNone;
    GameVisibility visibility = GameVisibility::kVisible;
    std::string screen = blankState();
    std::function<void(const ActionList&)> onPerform;  // runs inside performActions
    std::function<void()> onScan;                      // runs inside scanScreen, as a reading would
    ActionOutcome outcome = ActionOutcome::kDone;       // what performActions reports
    int pointerClaims = 0;

    int scans = 0;
    int locates = 0;
    int broughtToFront = 0;
    std::vector<ActionList> performed;
    std::vector<std::uint64_t> performedAt;

    bool hasGameWindow() override { return window; }
    bool hasGameArea() override { return window && area; }
    bool locateGameArea() override {
        ++locates;
        if (locateFails) area = false;
        else if (locatable) window = area = true;
        return window && area;
    }
    bool isGameForeground() override { return hasGameArea() && foreground; }
    void bringGameToFront() override {
        ++broughtToFront;
        foreground = true;
    }
    AreaSearchObstacle areaSearchObstacle() override { return obstacle; }
    GameVisibility gameVisibility() override { return visibility; }
    std::string scanScreen() override {
        ++scans;
        if (onScan) onScan();
        return hasGameArea() ? screen : blankState();
    }
    ActionOutcome performActions(const ActionList& actions) override {
        performed.push_back(actions);
        performedAt.push_back(clock_.now);
        if (onPerform) onPerform(actions);
        return outcome;
    }
    void claimPointer() override { ++pointerClaims; }
    bool clickEffectShown() override {
        ++effectChecks;
        return effectShown;
    }
    bool effectShown = true;  // what clickEffectShown reports
    int effectChecks = 0;

private:
    VirtualTimers& clock_;
};

// A solver whose answers and searches are scripted. A search started by decide keeps the
// solver busy for its duration and then publishes its result.
class FakeSolver : public SolverPort {
public:
    struct Search {
        std::uint64_t durationMs;
        Point result;  // (-7, -7): no move
    };
    explicit FakeSolver(VirtualTimers& clock) : clock_(clock) {}

    ActionList answer;              // what decide returns
    std::deque<Search> searches;    // each decide while idle starts the next one
    Point published{-1, -1};
    bool showMove = false;
    std::vector<std::string> decided;

    ActionList decide(std::string state) override {
        decided.push_back(state);
        if (!solverBusy() && !searches.empty()) {
            Search s = searches.front();
            searches.pop_front();
            busyUntil_ = clock_.now + s.durationMs;
            published = s.result;  // hidden as (-1, -1) until the search is over
        }
        return answer;
    }
    bool solverBusy() const override { return clock_.now < busyUntil_; }
    Point moveFirst() const override {
        if (solverBusy()) return {-1, -1};
        return published;
    }
    bool confirmMove() override { return true; }  // the scripted screens never change under a move
    bool showMoveRequested() const override { return showMove; }
    void setShowMoveRequested(bool value) override { showMove = value; }

private:
    VirtualTimers& clock_;
    std::uint64_t busyUntil_ = 0;
};

class FakeView : public CycleView {
public:
    std::string texts[5];
    std::vector<std::string> statusHistory;
    std::vector<std::string> screenStates;
    std::vector<ActionList> shownActions;
    std::vector<bool> looks;
    Region autoPlayButton{100, 600, 170, 629};  // screen rectangle of the AutoPlay button

    void setScreenState(const std::string& state) override { screenStates.push_back(state); }
    void setActions(const ActionList& actions) override { shownActions.push_back(actions); }
    void setText(int slot, const std::string& text) override {
        texts[slot] = text;
        if (slot == kStatusSlot) statusHistory.push_back(text);
    }
    void setAutoPlayLook(bool on) override { looks.push_back(on); }
    bool isAutoPlayButtonAt(Point p) override { return PointInRegion(autoPlayButton, p); }
};

class FakeDesktop : public DesktopPort {
public:
    Point cursor{400, 300};
    bool buttonDown = false;
    bool bugReport = false;
    std::vector<Point> cursorMoves;

    Point cursorPos() override { return cursor; }
    void setCursorPos(Point p) override {
        cursor = p;
        cursorMoves.push_back(p);
    }
    bool isMouseButtonDown() override { return buttonDown; }
    bool bugReportWindowOpen() override { return bugReport; }
};

// A CycleSettings holding its own values, with the settings record's initial values.
struct PlainCycleSettings : CycleSettings {
    std::int32_t speed = 2;
    std::int32_t time = 6;
    bool playAgain = true;
    bool hint = true;
    bool allMatches = false;
    bool highlightedMatches = false;

    std::int32_t playSpeed() const override { return speed; }
    std::int32_t playTime() const override { return time; }
    bool alwaysPlayAgain() const override { return playAgain; }
    void setAlwaysPlayAgain(bool value) override { playAgain = value; }
    bool alwaysHint() const override { return hint; }
    bool showAllMatches() const override { return allMatches; }
    bool showHighlightedMatches() const override { return highlightedMatches; }
};

// The whole cycle wired to fakes.
struct CycleRig {
    VirtualTimers timers;
    FakeGame game{timers};
    FakeSolver solver{timers};
    FakeView view;
    FakeDesktop desktop;
    PlainCycleSettings settings;
    ControlCycle cycle{ControlCycle::Ports{timers, game, solver, view, desktop, timers, settings}};

    CycleRig() {
        timers.fire = [this](int id) { cycle.onTimer(id); };
    }
};
