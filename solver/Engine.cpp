#include "solver/Engine.h"

#include <system_error>

#include "solver/PlanAhead.h"

namespace {

// True when the state holds 'X' at position; a string too short for it is a programming error.
bool seen(const std::string& state, std::size_t position) { return screenStateAt(state, position) == 'X'; }

// The tile of `board` at `point`, or nullptr.
const Tile* tileAt(const Board& board, Point point) {
    for (const Tile& t : board) {
        if (t.position() == point) return &t;
    }
    return nullptr;
}

// Read at the same point alike: in play, with the same face, free or not (a pair's second tile
// may be a blocked neighbour that the first click frees), covered or not, and held or not.
bool readAlike(const Tile& searched, const Tile* fresh) {
    return fresh != nullptr && fresh->present && fresh->face == searched.face && fresh->free == searched.free &&
           fresh->covered == searched.covered && fresh->held == searched.held;
}

}  // namespace

Engine::Engine() : Engine(&Engine::findMove) {}

Engine::Engine(MoveSearch search) : search_(std::move(search)) {}

Engine::~Engine() {
    // The search thread reads searchBoard_ and the flags of this object; let it finish first.
    waitForSearch();
}

void Engine::waitForSearch() {
    if (solver_.joinable()) solver_.join();
}

PairClicks Engine::move() const {
    const std::lock_guard lock(moveMutex_);
    return move_;
}

void Engine::publish(const PairClicks& move) {
    const std::lock_guard lock(moveMutex_);
    move_ = move;
}

bool Engine::confirmMoveOnReadBoard() {
    const PairClicks clicks = move();
    bool holds = heldCount(readBoard_) == heldCount(searchBoard_);
    for (const Tile& t : searchBoard_) {
        if (holds && t.held) holds = readAlike(t, tileAt(readBoard_, t.position()));
    }
    for (const Point point : {clicks.first, clicks.second}) {
        if (!holds || point == kNoPoint) continue;
        const Tile* searched = tileAt(searchBoard_, point);
        holds = searched != nullptr && readAlike(*searched, tileAt(readBoard_, point));
    }
    if (holds) return true;
    publish({kNoPoint, kNoPoint});
    lastSearchState_.clear();
    return false;
}

PairClicks Engine::findMove(const Board& board, std::int32_t slotCount) {
    const std::int32_t freeSlots = slotCount - heldCount(board);
    bool found = false;
    std::int64_t bestHeight = 0;
    PairClicks best;
    for (const Tile& a : board) {
        for (const Tile& b : board) {
            if (!canTake(a, b, freeSlots)) continue;
            const std::int64_t height = static_cast<std::int64_t>(a.layer) + b.layer;
            if (!found || height > bestHeight) {
                found = true;
                bestHeight = height;
                best = pairClicks(a, b);
            }
        }
    }
    return best;
}

void Engine::runSearch() {
    // A board that no reading gives gets no move from either mode.
    PairClicks move;
    if (usableBoard(searchBoard_)) {
        move = planAhead_.load()
                   ? planAheadMove(searchBoard_, slotCount_, {dealTiles_, searchStarted_ + kDecisionTime - kAnswerMargin})
                   : search_(searchBoard_, slotCount_);
    }
    if (move.first == kNoPoint || repeatedMove_.load()) move.first = kNoMove;
    publish(move);
    // Last touch of this object by the solver thread: after this the UI thread may write
    // the search board and the slot count again.
    solverBusy_.store(false, std::memory_order_release);
}

std::vector<std::int32_t> Engine::decide(std::string state) {
    // 1. Take the new state and slot count unless a search is running on the old ones.
    if (!solverBusy()) {
        const std::int32_t slots = seen(state, 36) ? 3 : seen(state, 35) ? 2 : 1;
        currentState_ = state;
        slotCount_ = slots;
    }

    // 2. Has the screen or the board changed since the latest search started?
    const bool changed =
        !(currentState_ == lastSearchState_ && sameBoard(readBoard_, searchBoard_));
    if (changed) {
        repeatedMove_.store(false);
        repeatedNoMove_.store(false);
        showMoveRequested_.store(false);
    }

    // 3. A dialog button: the lowest position seen wins.
    for (std::int32_t position = kActionDialogFirst; position <= kActionDialogLast; ++position) {
        if (seen(state, static_cast<std::size_t>(position))) {
            repeatedMove_.store(false);
            repeatedNoMove_.store(false);
            lastSearchState_.clear();
            return {position};
        }
    }

    // 4. The chosen season is shown: start a new game to end this one in it.
    if (seen(state, 24) &&
        (seen(state, 31) || seen(state, 33) || seen(state, 30) || seen(state, 32))) {
        return {kActionNewGame};
    }

    // 5. The game marks a pair of its own: play it without searching.
    if (!hintPoints_.empty()) {
        publish({hintPoints_[0], hintPoints_.size() > 1 ? hintPoints_[1] : kNoPoint});
        return {kActionPlayMove};
    }

    // 6. Start a search on a copy of the read board.
    if (!solverBusy() && changed) {
        // The previous search has ended (solverBusy is down); join its thread before the
        // search board it read is replaced.
        waitForSearch();
        lastSearchState_ = currentState_;
        if (readBoard_.size() > searchBoard_.size()) dealTiles_ = static_cast<std::int32_t>(readBoard_.size());
        copyBoard(searchBoard_, readBoard_);
        searchStarted_ = std::chrono::steady_clock::now();
        publish({kNoPoint, kNoPoint});
        solverBusy_.store(true, std::memory_order_release);
        try {
            solver_ = std::thread(&Engine::runSearch, this);
        } catch (const std::system_error&) {
            solverBusy_.store(false, std::memory_order_release);
        }
    }

    // 7. A published move, not known to fail.
    const Point first = moveFirst();
    if (first.x > -1 && first.y > -1 && !repeatedMove_.load() && !repeatedNoMove_.load()) {
        return {kActionPlayMove};
    }

    // 8. The board offers no move: ask for the game's hint, else a new game.
    if ((!solverBusy() && moveFirst() == kNoMove) || repeatedMove_.load()) {
        if (repeatedNoMove_.load()) {
            if (seen(currentState_, 24)) return {kActionNewGame};
            return {};
        }
        if (seen(currentState_, 23)) return {kActionHint};
        if (seen(currentState_, 24)) return {kActionNewGame};
        return {};
    }

    // 9. The hint button did not help: a new game.
    if (repeatedNoMove_.load()) {
        if (seen(currentState_, 24)) return {kActionNewGame};
        return {};
    }

    // 10. A search is still running, or there is nothing to do.
    return {};
}
