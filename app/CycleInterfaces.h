#pragma once
// The narrow views through which the control cycle reaches everything it does not own:
// timers, the game window and recognition, the solver, the main window, the desktop
// (cursor, mouse buttons, the bug-report window), the clock and the user's settings.
// The GUI shell and the adapters of wiring/ implement them; tests use fakes and a virtual clock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recognition/ActionOutcome.h"
#include "recognition/GameVisibility.h"
#include "solver/ScreenState.h"
#include "util/Geometry.h"

// Window timers of the main dialog.
inline constexpr int kTrayHideTimer = 103;        // handled by the main dialog's tray code
inline constexpr int kMainTickTimer = 104;        // 500 ms
inline constexpr int kStepTimer = 105;            // 500 ms at the start, then the step period
inline constexpr int kPlayLimitTimer = 106;       // 1 to 24 hours
inline constexpr int kPlayClockTimer = 107;       // 1000 ms, repeating
inline constexpr int kPlayClockEnableTimer = 108; // 60000 ms after start-up
inline constexpr int kForegroundTimer = 109;      // 500 ms, once 3000 ms
inline constexpr int kHintPollTimer = 110;        // 20 ms, repeating while the solver is busy
inline constexpr int kStepPollTimer = 112;        // 20 ms, repeating while the solver is busy
inline constexpr int kMouseSampleTimer = 113;     // 50 ms, repeating while AutoPlay runs: the user's mouse

// The screen-state position of the game's end-of-game dialog.
inline constexpr std::size_t kEndOfGamePosition = 22;

// Text slots of the main window.
inline constexpr int kStatusSlot = 0;
inline constexpr int kPlayClockSlot = 1;
inline constexpr int kGamesSlot = 2;
inline constexpr int kBugReportSlot = 3;  // the note shown while a bug report is written

using ActionList = std::vector<std::int32_t>;

// Single-threaded window timers. setTimer starts (or restarts, replacing the old period) the
// timer with that id; it then fires every periodMs until killTimer. Firing calls
// ControlCycle::onTimer(id) on the user-interface thread.
class TimerService {
public:
    virtual ~TimerService() = default;
    virtual void setTimer(int id, std::uint32_t periodMs) = 0;
    virtual void killTimer(int id) = 0;
};

// The game window, the game area, the screen scan and the action player.
class GamePort {
public:
    virtual ~GamePort() = default;
    // A game window is known.
    virtual bool hasGameWindow() = 0;
    // A game window is known and the game area origin was found.
    virtual bool hasGameArea() = 0;
    // Searches for the game window and area; true when the area is located afterwards.
    virtual bool locateGameArea() = 0;
    // The game area is known and the game window is the foreground window.
    virtual bool isGameForeground() = 0;
    virtual void bringGameToFront() = 0;
    // Why the game area is not located in the known game window.
    virtual AreaSearchObstacle areaSearchObstacle() = 0;
    // Whether the game area that a step reads and clicks can be seen whole.
    virtual GameVisibility gameVisibility() = 0;
    // Captures the game and returns the 40-character screen-state string (40 dots without a
    // game area); also refreshes the read board.
    virtual std::string scanScreen() = 0;
    // Carries an action list out with clicks. Its waits keep dispatching timers and commands,
    // so any operation of the cycle may run while it is inside.
    virtual ActionOutcome performActions(const ActionList& actions) = 0;
    // Whether the latest scan may be acted on: it shows the effect of the last clicks, or has
    // waited for it long enough. False while the picture is still the one from before them.
    virtual bool clickEffectShown() = 0;
    // The pointer's place now counts as where the program last put it; the clicks check that
    // the user has not moved it since.
    virtual void claimPointer() = 0;
};

// The decision engine as the cycle uses it.
class SolverPort {
public:
    virtual ~SolverPort() = default;
    virtual ActionList decide(std::string state) = 0;
    virtual bool solverBusy() const = 0;
    // First click of the published move: (-1, -1) none yet, (-7, -7) no move exists.
    virtual Point moveFirst() const = 0;
    // After a rescan: keeps the move that a search found only while the fresh reading still shows
    // its tiles as the search saw them; otherwise drops it (the next decision searches again).
    virtual bool confirmMove() = 0;
    // The board display should draw the published move.
    virtual bool showMoveRequested() const = 0;
    virtual void setShowMoveRequested(bool value) = 0;
};

// The main window: board display, text slots and the AutoPlay button.
class CycleView {
public:
    virtual ~CycleView() = default;
    // Board display: store the screen-state string, resp. the actions to show; repaint.
    virtual void setScreenState(const std::string& state) = 0;
    virtual void setActions(const ActionList& actions) = 0;
    // Sets text slot 0 to 4 and repaints it.
    virtual void setText(int slot, const std::string& text) = 0;
    // On: the AutoPlay button shows Stop, Show Hint and Play Hint are disabled. Off: normal
    // look, Play Hint enabled, Show Hint enabled only while the window is expanded.
    virtual void setAutoPlayLook(bool autoPlayOn) = 0;
    // The window under this screen point is the AutoPlay button (not covered by anything).
    virtual bool isAutoPlayButtonAt(Point screenPoint) = 0;
};

// What the cycle needs of the desktop besides the game window.
class DesktopPort {
public:
    virtual ~DesktopPort() = default;
    virtual Point cursorPos() = 0;
    virtual void setCursorPos(Point screenPoint) = 0;
    // The primary mouse button is held (the right one when the buttons are swapped).
    virtual bool isMouseButtonDown() = 0;
    // The bug-report window ("Send Bug Report", of class "libBRDlg" on X11) is open.
    virtual bool bugReportWindowOpen() = 0;
};

class CycleClock {
public:
    virtual ~CycleClock() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32 like a 32-bit tick counter.
    virtual std::uint32_t tickCount() = 0;
    // Local wall-clock date and time in milliseconds since 1970-01-01 00:00 local time.
    virtual std::int64_t localTimeMs() = 0;
};

// The user's options that the cycle reads, and the one it changes at run time
// (alwaysPlayAgain; such changes are not saved).
class CycleSettings {
public:
    virtual ~CycleSettings() = default;
    virtual std::int32_t playSpeed() const = 0;  // 1 (fast) to 10 (slow)
    virtual std::int32_t playTime() const = 0;   // 0..5: 1, 2, 4, 8, 16, 24 hours; 6: never stop
    virtual bool alwaysPlayAgain() const = 0;
    virtual void setAlwaysPlayAgain(bool value) = 0;
    virtual bool alwaysHint() const = 0;
    virtual bool showAllMatches() const = 0;
    virtual bool showHighlightedMatches() const = 0;
};
