#pragma once
// The decision engine: turns a screen-state string and the read board into the next action,
// and searches the board for the highest takeable pair on a thread of its own.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "solver/ScreenState.h"
#include "solver/Tile.h"
#include "util/Geometry.h"

// Action codes of the list that decide returns (with kActionPlayMove, solver/ScreenState.h).
inline constexpr std::int32_t kActionDialogFirst = 12;  // 12..22: press that dialog button
inline constexpr std::int32_t kActionDialogLast = 22;
inline constexpr std::int32_t kActionHint = 23;         // press the game's hint button
inline constexpr std::int32_t kActionNewGame = 24;      // press the game's new-game button

// Published move values.
inline constexpr Point kNoMove{-7, -7};   // the board offers no move

// A plan-ahead search answers within kDecisionTime of its start with the best move found by
// then; it stops searching kAnswerMargin earlier to leave time for the answer.
inline constexpr std::chrono::milliseconds kDecisionTime{100};
inline constexpr std::chrono::milliseconds kAnswerMargin{10};

class Engine {
public:
    // The search that the solver thread runs on the search board with the slot count.
    using MoveSearch = std::function<PairClicks(const Board& board, std::int32_t slotCount)>;

    // Searches with findMove, or with `search` when one is given.
    Engine();
    explicit Engine(MoveSearch search);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // Joins a running search: the solver thread reads this object's search board.
    virtual ~Engine();

    // One decision for the screen-state string of the current scan. Returns an empty list or
    // exactly one action code. Starts a search when the screen or the board has changed.
    // UI thread only. Throws std::invalid_argument when state is too short for a position read.
    std::vector<std::int32_t> decide(std::string state);

    // The clicks of the highest takeable pair of `board` with `slotCount` holding slots (all
    // ordered pairs; the first met wins ties); both (-1, -1) when the board offers none.
    static PairClicks findMove(const Board& board, std::int32_t slotCount);

    // The search the next searches run: the engine's own (off, the default) or the plan-ahead
    // mode of solver/PlanAhead.h (on). A search in progress keeps its mode.
    void setPlanAhead(bool on) { planAhead_.store(on); }

    // Blocks until a running search has finished and its thread is joined.
    void waitForSearch();

    bool solverBusy() const { return solverBusy_.load(std::memory_order_acquire); }
    // The published move: both clicks, written and read as one unit, so that a move published
    // from hint points and one published by a search ending at the same moment never mix.
    PairClicks move() const;
    Point moveFirst() const { return move().first; }

    // Keeps the move a search published only while the latest reading still shows it as the
    // search saw it: every clicked tile at its point with the same face, free (or blocked, as a
    // pair's second tile may be) and held or not as then, and the same held tiles. Otherwise drops it, so that the next decision searches again, and
    // returns false. UI thread only, while no search runs.
    bool confirmMoveOnReadBoard();

    // Set by the action player when the same first click keeps being played to no effect.
    void setRepeatedMove(bool value) { repeatedMove_.store(value); }
    bool repeatedMove() const { return repeatedMove_.load(); }
    // Set by the action player when the hint button keeps being pressed to no effect.
    void setRepeatedNoMove(bool value) { repeatedNoMove_.store(value); }
    bool repeatedNoMove() const { return repeatedNoMove_.load(); }

    // The board display's request to draw the move; decide clears it when anything changed.
    bool showMoveRequested() const { return showMoveRequested_.load(); }
    void setShowMoveRequested(bool value) { showMoveRequested_.store(value); }

    // The board of the latest reading; written by the board reading on the UI thread.
    Board& readBoard() { return readBoard_; }
    const Board& readBoard() const { return readBoard_; }
    // The copy of the read board that the latest search worked on.
    const Board& searchBoard() const { return searchBoard_; }
    // The game's own hint marks found by the board reading; played instead of searching.
    std::vector<Point>& hintPoints() { return hintPoints_; }
    const std::vector<Point>& hintPoints() const { return hintPoints_; }

    std::int32_t slotCount() const { return slotCount_; }
    // Tiles of the deal being played, held ones included, as its first reading showed them: a
    // search board with more tiles than the one before starts a new deal. 0 before any board.
    std::int32_t dealTiles() const { return dealTiles_; }
    const std::string& currentState() const { return currentState_; }
    const std::string& lastSearchState() const { return lastSearchState_; }

private:
    void runSearch();
    void publish(const PairClicks& move);

    // Written by the UI thread only while no search runs; the solver thread reads the slot
    // count, the deal's tiles, the search's start and the search board. solverBusy's
    // release/acquire orders the hand-over.
    std::int32_t slotCount_ = 1;
    std::int32_t dealTiles_ = 0;
    std::chrono::steady_clock::time_point searchStarted_;
    std::string currentState_;
    std::string lastSearchState_;
    Board readBoard_;
    Board searchBoard_;
    std::vector<Point> hintPoints_;
    const MoveSearch search_;

    std::atomic<bool> solverBusy_{false};
    std::atomic<bool> planAhead_{false};
    mutable std::mutex moveMutex_;
    PairClicks move_;
    std::atomic<bool> repeatedMove_{false};
    std::atomic<bool> repeatedNoMove_{false};
    std::atomic<bool> showMoveRequested_{false};

    std::thread solver_;
};
