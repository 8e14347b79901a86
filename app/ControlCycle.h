#pragma once
// The control cycle of the main window: a state machine driven by window timers on the
// user-interface thread. Every 500 ms it looks for the game and monitors it; while AutoPlay
// runs it repeats one step of scanning the screen, letting the solver decide and playing the
// decision, watches the user's mouse and the foreground window, and stops when asked, at the
// end of a game (unless playing again) or after the chosen play time.

#include <cstdint>
#include <optional>

#include "app/CycleInterfaces.h"
#include "app/StatisticsLine.h"

class ControlCycle {
public:
    struct Ports {
        TimerService& timers;
        GamePort& game;
        SolverPort& solver;
        CycleView& view;
        DesktopPort& desktop;
        CycleClock& clock;
        CycleSettings& settings;
    };

    explicit ControlCycle(const Ports& ports);

    // Start-up share of the cycle: slot 2 shows "Games: 0", the main tick (104, 500 ms) and
    // the play-clock enable (108, 60 s) are armed.
    void start();

    // Dispatches a fired timer. Returns false for ids it does not handle (103, tray hide,
    // belongs to the main window's tray code); such ids do nothing here.
    bool onTimer(int id);

    // The user's three operations (AutoPlay/Stop, Show Hint, Play Hint).
    void toggleAutoPlay();
    void showHint();
    void playHint();

    bool autoPlayOn() const { return autoPlayOn_; }
    bool singleMove() const { return singleMove_; }
    bool readyForStep() const { return readyForStep_; }
    bool foregroundGrace() const { return foregroundGrace_; }
    // AutoPlay waits while the user uses the mouse.
    bool userHasMouse() const { return userHasMouse_; }
    Point holdAnchor() const { return holdAnchor_; }
    // AutoPlay step period: playSpeed x 301 ms.
    std::uint32_t stepPeriod() const;

    StatisticsLine& statistics() { return statistics_; }
    const StatisticsLine& statistics() const { return statistics_; }

    static constexpr const char* kGameNotFound = "Game Not Found";
    static constexpr const char* kSearchingForArea = "Searching for game area";
    static constexpr const char* kGameWindowMinimised = "Game window minimised";
    static constexpr const char* kGameNotInFront = "Game window not in front";
    static constexpr const char* kMonitoring = "Monitoring game...";
    static constexpr const char* kThinking = "Thinking...";
    static constexpr const char* kPlaying = "Playing...";
    static constexpr const char* kGamePartlyOffScreen = "Game partly off screen";
    static constexpr const char* kGameCovered = "Game covered by a window";
    static constexpr const char* kPageFitStopped = "Page size not settling";
    static constexpr const char* kGameTabHidden = "Game's tab not shown";
    // The game drawn larger by a scaled desktop (or the page's zoom); only 100 % is read.
    static constexpr const char* kDrawnAt125 = "Game at 125 %: set 100 %";
    static constexpr const char* kDrawnAt150 = "Game at 150 %: set 100 %";
    static constexpr const char* kDrawnAt200 = "Game at 200 %: set 100 %";
    static constexpr const char* kUserHasMouse = "Paused: mouse in use";
    static constexpr const char* kMouseInputRefused = "Mouse input refused";

    // What a press of AutoPlay, Play Hint or Show Hint that cannot act says, for a few seconds.
    static constexpr const char* kNoGameToPlay = "Can't play: no game";
    static constexpr const char* kNoAreaToPlay = "Can't play: no game area";
    static constexpr const char* kOffScreenToPlay = "Can't play: off screen";
    static constexpr const char* kMinimisedToPlay = "Can't play: minimised";
    static constexpr const char* kNotInFrontToPlay = "Can't play: not in front";
    static constexpr const char* kTabHiddenToPlay = "Can't play: tab hidden";
    static constexpr const char* kDrawnAt125ToPlay = "Can't play: game at 125 %";
    static constexpr const char* kDrawnAt150ToPlay = "Can't play: game at 150 %";
    static constexpr const char* kDrawnAt200ToPlay = "Can't play: game at 200 %";
    static constexpr const char* kBusyToPlay = "Can't play: thinking";
    static constexpr std::uint32_t kRefusalNoticeMs = 3000;

    // The status while a game window is known and its game area is not located.
    static const char* searchingStatus(AreaSearchObstacle obstacle);

private:
    void mainTick();
    void monitorStep();
    void stepTimer();
    void autoplayStep();
    void sampleMouse();
    void holdToStopWatchdog(std::uint32_t now, Point cursor, bool buttonDown);
    void actionsPlayed(ActionOutcome outcome);
    const char* playingStatus() const;
    void stepCompletionPoll();
    void hintCompletionPoll();
    void armPlayTimeLimit();
    void playTimeLimitReached();
    void foregroundKeeper();
    void setStatus(const char* text);
    // A press that cannot act says why; `busy` when only a pending step keeps it out.
    void refusePress(bool busy);
    bool moveFound() const;
    bool gameFullyVisible();

    TimerService& timers_;
    GamePort& game_;
    SolverPort& solver_;
    CycleView& view_;
    DesktopPort& desktop_;
    CycleClock& clock_;
    CycleSettings& settings_;
    StatisticsLine statistics_;

    bool autoPlayOn_ = false;
    bool singleMove_ = false;
    bool readyForStep_ = true;
    Point holdAnchor_{0, 0};
    std::optional<std::uint32_t> holdSince_;  // when the current hold began; none while no button is held
    bool userHasMouse_ = false;
    // The last action list ended because the window system refused a click's input.
    bool inputRefused_ = false;
    // Where the pointer rests, and since when (the user's mouse counts as given back after a rest).
    Point restingAt_{0, 0};
    std::uint32_t restingSince_ = 0;
    bool foregroundGrace_ = false;
    // Why AutoPlay waits without reading or clicking the game; nullptr while it can play.
    const char* waitReason_ = nullptr;
    // The step's reading still showed the game from before the last clicks took effect.
    bool awaitingClickEffect_ = false;
    // When a refused press said why; its text stays kRefusalNoticeMs.
    std::optional<std::uint32_t> noticeSince_;
};
