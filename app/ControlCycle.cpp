#include "app/ControlCycle.h"

#include "settings/Settings.h"

namespace {

constexpr std::uint32_t kMainTickMs = 500;
constexpr std::uint32_t kPlayClockEnableMs = 60000;
constexpr std::uint32_t kFirstStepMs = 500;
constexpr std::uint32_t kPollMs = 20;
constexpr std::uint32_t kPlayClockMs = 1000;
constexpr std::uint32_t kForegroundCheckMs = 500;
constexpr std::uint32_t kForegroundGraceMs = 3000;
constexpr std::uint32_t kHoldToStopMs = 3000;
// The user's mouse is watched this often while AutoPlay runs, so that a hold is counted from
// about the moment the button goes down.
constexpr std::uint32_t kMouseSampleMs = 50;
// A pointer that the user has left at rest this long, with no button held, is given back.
constexpr std::uint32_t kMouseRestMs = 3000;
constexpr float kHoldMoveTolerance = 15.0f;
constexpr std::int32_t kCursorLiftOnStart = 25;
// While the game's picture still has to show the last clicks' effect, it is read again this often.
constexpr std::uint32_t kClickEffectPollMs = 100;

}  // namespace

ControlCycle::ControlCycle(const Ports& ports)
    : timers_(ports.timers),
      game_(ports.game),
      solver_(ports.solver),
      view_(ports.view),
      desktop_(ports.desktop),
      clock_(ports.clock),
      settings_(ports.settings),
      statistics_(ports.view, ports.game, ports.clock) {}

void ControlCycle::start() {
    statistics_.showGames();
    timers_.setTimer(kMainTickTimer, kMainTickMs);
    timers_.setTimer(kPlayClockEnableTimer, kPlayClockEnableMs);
}

bool ControlCycle::onTimer(int id) {
    switch (id) {
        case kMainTickTimer: mainTick(); return true;
        case kStepTimer: stepTimer(); return true;
        case kPlayLimitTimer: playTimeLimitReached(); return true;
        case kPlayClockTimer: statistics_.playClockTick(); return true;
        case kPlayClockEnableTimer:
            timers_.killTimer(kPlayClockEnableTimer);
            statistics_.enablePlayClock();
            return true;
        case kForegroundTimer: foregroundKeeper(); return true;
        case kHintPollTimer: hintCompletionPoll(); return true;
        case kStepPollTimer: stepCompletionPoll(); return true;
        case kMouseSampleTimer: sampleMouse(); return true;
        default: return false;
    }
}

std::uint32_t ControlCycle::stepPeriod() const {
    return static_cast<std::uint32_t>(settings_.playSpeed()) * kPlaySpeedStepMs;
}

void ControlCycle::setStatus(const char* text) {
    // The reason of a refused press stays a few seconds before the state's text comes back.
    if (noticeSince_ && clock_.tickCount() - *noticeSince_ < kRefusalNoticeMs) return;
    noticeSince_.reset();
    view_.setText(kStatusSlot, text);
}

const char* ControlCycle::searchingStatus(AreaSearchObstacle obstacle) {
    switch (obstacle) {
        case AreaSearchObstacle::kMinimised: return kGameWindowMinimised;
        case AreaSearchObstacle::kPartlyOffScreen: return kGamePartlyOffScreen;
        case AreaSearchObstacle::kNotInFront: return kGameNotInFront;
        case AreaSearchObstacle::kPageNotSettling: return kPageFitStopped;
        case AreaSearchObstacle::kTabHidden: return kGameTabHidden;
        case AreaSearchObstacle::kDrawnAt125: return kDrawnAt125;
        case AreaSearchObstacle::kDrawnAt150: return kDrawnAt150;
        case AreaSearchObstacle::kDrawnAt200: return kDrawnAt200;
        case AreaSearchObstacle::kNone: break;
    }
    return kSearchingForArea;
}

void ControlCycle::refusePress(bool busy) {
    const char* reason = kBusyToPlay;
    if (!busy && !game_.hasGameWindow()) {
        reason = kNoGameToPlay;
    } else if (!busy) {
        switch (game_.areaSearchObstacle()) {
            case AreaSearchObstacle::kMinimised: reason = kMinimisedToPlay; break;
            case AreaSearchObstacle::kPartlyOffScreen: reason = kOffScreenToPlay; break;
            case AreaSearchObstacle::kNotInFront: reason = kNotInFrontToPlay; break;
            case AreaSearchObstacle::kTabHidden: reason = kTabHiddenToPlay; break;
            case AreaSearchObstacle::kDrawnAt125: reason = kDrawnAt125ToPlay; break;
            case AreaSearchObstacle::kDrawnAt150: reason = kDrawnAt150ToPlay; break;
            case AreaSearchObstacle::kDrawnAt200: reason = kDrawnAt200ToPlay; break;
            case AreaSearchObstacle::kPageNotSettling:
            case AreaSearchObstacle::kNone: reason = kNoAreaToPlay; break;
        }
    }
    noticeSince_.reset();
    setStatus(reason);
    noticeSince_ = clock_.tickCount();
}

bool ControlCycle::moveFound() const {
    Point first = solver_.moveFirst();
    return first.x >= 0 && first.y >= 0;
}

void ControlCycle::mainTick() {
    timers_.killTimer(kMainTickTimer);
    // While the user writes a bug report nothing is scanned and the status stays as it is.
    if (!desktop_.bugReportWindowOpen()) {
        if (game_.hasGameArea() || game_.locateGameArea()) {
            monitorStep();
        } else if (!game_.hasGameWindow()) {
            setStatus(kGameNotFound);
        } else if (!game_.hasGameArea()) {
            setStatus(searchingStatus(game_.areaSearchObstacle()));
        }
    }
    timers_.setTimer(kMainTickTimer, kMainTickMs);
}

void ControlCycle::monitorStep() {
    if (!autoPlayOn_) {
        std::string state = game_.scanScreen();
        statistics_.updateStatistics(state);
        view_.setScreenState(state);
        // The solver is asked only when something is to be shown from its answer.
        if (settings_.alwaysHint() || solver_.showMoveRequested() ||
            settings_.showHighlightedMatches() || settings_.showAllMatches()) {
            ActionList actions = solver_.decide(state);
            view_.setActions(actions);
        }
    }
    if (solver_.solverBusy()) {
        setStatus(kThinking);
    } else if (autoPlayOn_) {
        setStatus(playingStatus());
    } else {
        setStatus(kMonitoring);
    }
}

void ControlCycle::stepTimer() {
    timers_.killTimer(kStepTimer);
    // AutoPlay waits while the user writes a bug report: nothing is scanned or clicked, and the
    // step comes again one period later.
    if (desktop_.bugReportWindowOpen()) {
        if (autoPlayOn_) timers_.setTimer(kStepTimer, stepPeriod());
        return;
    }
    awaitingClickEffect_ = false;
    if (readyForStep_) autoplayStep();
    // A vanished game window ends AutoPlay. Only a running AutoPlay is toggled here: toggling
    // while off would start AutoPlay again if a new game window happened to be found.
    if (!game_.hasGameWindow() && autoPlayOn_) toggleAutoPlay();
    if (autoPlayOn_) timers_.setTimer(kStepTimer, awaitingClickEffect_ ? kClickEffectPollMs : stepPeriod());
}

// AutoPlay neither reads nor clicks a game that it cannot see whole: the clicks would land on
// nothing or on the window in front. The status says why until the game is visible again.
bool ControlCycle::gameFullyVisible() {
    const char* const before = waitReason_;
    if (!game_.hasGameArea() && !game_.locateGameArea()) {
        // The game area is lost (its window moved off the screen, minimised): nothing is read,
        // so the board picture stays as last read.
        waitReason_ = game_.hasGameWindow() ? searchingStatus(game_.areaSearchObstacle()) : kGameNotFound;
    } else {
        switch (game_.gameVisibility()) {
            case GameVisibility::kVisible: waitReason_ = nullptr; break;
            case GameVisibility::kPartlyOffScreen: waitReason_ = kGamePartlyOffScreen; break;
            case GameVisibility::kCovered: waitReason_ = kGameCovered; break;
        }
    }
    // The run's clock stands while the user looks at another tab: AutoPlay is not playing.
    statistics_.holdPlayClock(waitReason_ == kGameTabHidden);
    if (waitReason_ != nullptr) {
        setStatus(waitReason_);
    } else if (before != nullptr) {
        setStatus(kPlaying);
    }
    return waitReason_ == nullptr;
}

const char* ControlCycle::playingStatus() const {
    if (userHasMouse_) return kUserHasMouse;
    if (waitReason_ != nullptr) return waitReason_;
    return inputRefused_ ? kMouseInputRefused : kPlaying;
}

void ControlCycle::autoplayStep() {
    // Nothing is read or clicked while the user has the mouse.
    if (userHasMouse_ || !gameFullyVisible()) return;
    std::string state = game_.scanScreen();
    // A picture from before the last clicks took effect is neither counted nor acted on: it is
    // read again shortly.
    if (!game_.clickEffectShown()) {
        awaitingClickEffect_ = true;
        return;
    }
    statistics_.updateStatistics(state);
    view_.setScreenState(state);
    if (!settings_.alwaysPlayAgain() && screenStateAt(state, kEndOfGamePosition) == 'X') {
        toggleAutoPlay();
        return;
    }
    readyForStep_ = false;
    ActionList actions = solver_.decide(state);
    if (solver_.solverBusy()) {
        // The step finishes in the completion poll once the search is done.
        timers_.setTimer(kStepPollTimer, kPollMs);
        return;
    }
    actionsPlayed(game_.performActions(actions));
    readyForStep_ = true;
    if (singleMove_ && !actions.empty()) toggleAutoPlay();
}

void ControlCycle::actionsPlayed(ActionOutcome outcome) {
    // Stop may have been pressed during the clicks.
    if (!autoPlayOn_) return;
    const bool wasRefused = inputRefused_;
    inputRefused_ = outcome == ActionOutcome::kInputFailed;
    switch (outcome) {
        case ActionOutcome::kDone:
            if (!wasRefused) return;
            break;
        // The user moved the pointer during the clicks: AutoPlay waits until the mouse is given back.
        case ActionOutcome::kUserTookMouse: userHasMouse_ = true; break;
        // A window came over the game between the step's check and a press: the status says why.
        case ActionOutcome::kGameHidden: gameFullyVisible(); return;
        case ActionOutcome::kInputFailed: break;
    }
    setStatus(playingStatus());
}

void ControlCycle::sampleMouse() {
    const std::uint32_t now = clock_.tickCount();
    const Point cursor = desktop_.cursorPos();
    const bool down = desktop_.isMouseButtonDown();
    holdToStopWatchdog(now, cursor, down);
    if (!autoPlayOn_) return;
    if (down || cursor != restingAt_) {
        restingAt_ = cursor;
        restingSince_ = now;
    }
    if (userHasMouse_ && static_cast<std::uint32_t>(now - restingSince_) >= kMouseRestMs) {
        userHasMouse_ = false;
        game_.claimPointer();
        setStatus(playingStatus());
    }
}

void ControlCycle::holdToStopWatchdog(std::uint32_t now, Point cursor, bool buttonDown) {
    if (!buttonDown || !autoPlayOn_) {
        holdSince_.reset();
        return;
    }
    // A hold counts from the first sample that sees the button down, and again after each move
    // of more than 15 pixels while it is held.
    if (!holdSince_ || PointDistance(holdAnchor_.x, holdAnchor_.y, cursor.x, cursor.y) > kHoldMoveTolerance) {
        holdAnchor_ = cursor;
        holdSince_ = now;
    }
    // Unsigned difference: correct across the wrap of the tick counter.
    if (static_cast<std::uint32_t>(now - *holdSince_) >= kHoldToStopMs && !view_.isAutoPlayButtonAt(cursor)) {
        toggleAutoPlay();
    }
}

void ControlCycle::stepCompletionPoll() {
    // The found move waits, like the steps, until the bug report is closed.
    if (solver_.solverBusy() || desktop_.bugReportWindowOpen()) return;
    timers_.killTimer(kStepPollTimer);
    game_.scanScreen();  // refreshes the recognition; the string itself is not needed
    // A move that the fresh reading no longer shows as the search saw it, or a game hidden
    // meanwhile, keeps the move unplayed; the next step decides again. So does the user's mouse.
    if (moveFound() && !userHasMouse_ && solver_.confirmMove() && gameFullyVisible()) {
        if (autoPlayOn_) actionsPlayed(game_.performActions({kActionPlayMove}));
        if (singleMove_) toggleAutoPlay();
    }
    readyForStep_ = true;
    if (autoPlayOn_) timers_.setTimer(kStepTimer, stepPeriod());
}

void ControlCycle::toggleAutoPlay() {
    if (!autoPlayOn_ && !game_.locateGameArea()) {
        refusePress(false);
        return;
    }
    noticeSince_.reset();
    autoPlayOn_ = !autoPlayOn_;
    if (autoPlayOn_ && !singleMove_) {
        // Lift the cursor off the button that was just pressed.
        Point cursor = desktop_.cursorPos();
        desktop_.setCursorPos({cursor.x, cursor.y - kCursorLiftOnStart});
    }
    if (autoPlayOn_) {
        // From here on the clicks check that the user leaves the pointer where the program put it.
        game_.claimPointer();
        restingAt_ = desktop_.cursorPos();
        restingSince_ = clock_.tickCount();
    } else {
        singleMove_ = false;
        waitReason_ = nullptr;
        userHasMouse_ = false;
        inputRefused_ = false;
        holdSince_.reset();
    }

    if (autoPlayOn_) {
        timers_.setTimer(kStepTimer, kFirstStepMs);
        armPlayTimeLimit();
        statistics_.markAutoPlayStart();
        timers_.setTimer(kPlayClockTimer, kPlayClockMs);
        timers_.setTimer(kMouseSampleTimer, kMouseSampleMs);
    } else {
        timers_.killTimer(kStepTimer);
        timers_.killTimer(kMouseSampleTimer);
        timers_.killTimer(kPlayLimitTimer);
        timers_.killTimer(kPlayClockTimer);
    }
    // With a limit chosen, every start (and stop) plays on from game to game again.
    if (settings_.playTime() < kPlayTimeNeverStop) settings_.setAlwaysPlayAgain(true);
    if (autoPlayOn_ && !game_.isGameForeground()) game_.bringGameToFront();
    if (autoPlayOn_) {
        timers_.setTimer(kForegroundTimer, kForegroundCheckMs);
    } else {
        timers_.killTimer(kForegroundTimer);
    }
    view_.setAutoPlayLook(autoPlayOn_);
}

void ControlCycle::armPlayTimeLimit() {
    constexpr std::uint32_t kHourMs = 3600000;
    switch (settings_.playTime()) {
        case 0: timers_.setTimer(kPlayLimitTimer, 1 * kHourMs); break;
        case 1: timers_.setTimer(kPlayLimitTimer, 2 * kHourMs); break;
        case 2: timers_.setTimer(kPlayLimitTimer, 4 * kHourMs); break;
        case 3: timers_.setTimer(kPlayLimitTimer, 8 * kHourMs); break;
        case 4: timers_.setTimer(kPlayLimitTimer, 16 * kHourMs); break;
        case 5: timers_.setTimer(kPlayLimitTimer, 24 * kHourMs); break;
        case kPlayTimeNeverStop: timers_.killTimer(kPlayLimitTimer); break;
        default: break;  // unknown values leave the timer as it is
    }
}

void ControlCycle::playTimeLimitReached() {
    timers_.killTimer(kPlayLimitTimer);
    // The current game is played to its end; the next end-of-game dialog stops AutoPlay.
    settings_.setAlwaysPlayAgain(false);
}

void ControlCycle::foregroundKeeper() {
    timers_.killTimer(kForegroundTimer);
    // The bug-report window keeps the front while it is open.
    if (!game_.isGameForeground() && !desktop_.isMouseButtonDown() && !desktop_.bugReportWindowOpen()) {
        if (!foregroundGrace_) {
            foregroundGrace_ = true;
            timers_.setTimer(kForegroundTimer, kForegroundGraceMs);
            return;
        }
        game_.bringGameToFront();
        foregroundGrace_ = false;
    }
    timers_.setTimer(kForegroundTimer, kForegroundCheckMs);
}

void ControlCycle::showHint() {
    if (autoPlayOn_) return;
    if (!game_.hasGameArea() || !readyForStep_) {
        refusePress(game_.hasGameArea());
        return;
    }
    noticeSince_.reset();
    std::string state = game_.scanScreen();
    view_.setScreenState(state);
    statistics_.updateStatistics(state);
    ActionList actions = solver_.decide(state);
    if (solver_.solverBusy()) {
        timers_.setTimer(kHintPollTimer, kPollMs);
    } else {
        solver_.setShowMoveRequested(true);
        view_.setActions(actions);
    }
}

void ControlCycle::hintCompletionPoll() {
    if (solver_.solverBusy()) return;
    timers_.killTimer(kHintPollTimer);
    std::string state = game_.scanScreen();
    if (moveFound()) {
        solver_.setShowMoveRequested(true);
        view_.setScreenState(state);
        view_.setActions({kActionPlayMove});
    }
}

void ControlCycle::playHint() {
    if (autoPlayOn_) return;
    if (!game_.hasGameArea() || !readyForStep_) {
        refusePress(game_.hasGameArea());
        return;
    }
    singleMove_ = true;
    toggleAutoPlay();
    // AutoPlay could not start: do not leave single-move mode behind for the next AutoPlay.
    if (!autoPlayOn_) singleMove_ = false;
}
