#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "solver/Engine.h"
#include "tests/solver/SolverFixtures.h"

// Readable moves in failure messages.
void PrintTo(const PairClicks& m, std::ostream* out) {
    *out << "(" << m.first.x << "," << m.first.y << ") (" << m.second.x << "," << m.second.y << ")";
}

namespace {

using Actions = std::vector<std::int32_t>;

// Polls solverBusy the way the control cycle does, without joining the thread.
bool waitUntilIdle(const Engine& engine) {
    for (int i = 0; i < 20000; ++i) {
        if (!engine.solverBusy()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// n free tiles on layer 0 in rows of 40, faces repeating every 90 tiles.
Board largeBoard(int n) {
    Board board;
    for (int i = 0; i < n; ++i) {
        board.push_back(tileAt(50 * (i % 40), 60 * (i / 40), static_cast<char>(33 + i % 90)));
    }
    return board;
}

// A search that holds itself open at its start while the gate is closed, then runs findMove.
class SearchGate {
public:
    Engine::MoveSearch search() {
        return [this](const Board& board, std::int32_t slots) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return open_; });
            lock.unlock();
            return Engine::findMove(board, slots);
        };
    }
    void close() { set(false); }
    void open() { set(true); }

private:
    void set(bool open) {
        {
            const std::lock_guard lock(mutex_);
            open_ = open;
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
};

// ---- findMove ----

PairClicks found(Point first, Point second = kNoPoint) { return {first, second}; }

TEST(FindMove, EmptyOrPairlessBoardFindsNothing) {
    EXPECT_EQ(Engine::findMove({}, 1), found(kNoPoint));
    EXPECT_EQ(Engine::findMove({tileAt(10, 10, 'A'), tileAt(100, 10, 'B')}, 3), found(kNoPoint));
}

TEST(FindMove, EqualHeightFirstOpeningTileWins) {
    // Pairs (A, A) and (B, B) on layer 0; whichever opening tile comes first is played.
    Board board{tileAt(100, 10, 'B'), tileAt(200, 10, 'A'), tileAt(300, 10, 'A'),
                tileAt(400, 10, 'B')};
    EXPECT_EQ(Engine::findMove(board, 1), found({100, 10}, {400, 10}));

    std::swap(board[0], board[1]);  // now the A at x 200 opens first
    EXPECT_EQ(Engine::findMove(board, 1), found({200, 10}, {300, 10}));
}

TEST(FindMove, EqualHeightFirstSecondTileWins) {
    // Three A tiles: the pair (0, 1) is met before (0, 2).
    const Board board{tileAt(100, 10, 'A'), tileAt(200, 10, 'A'), tileAt(300, 10, 'A')};
    EXPECT_EQ(Engine::findMove(board, 1), found({100, 10}, {200, 10}));
}

TEST(FindMove, HighestLayerSumWinsOnlyWhenStrictlyHigher) {
    const Board board{
        tileAt(100, 10, 'A', 0), tileAt(200, 10, 'A', 0),  // height 0, met first
        tileAt(100, 90, 'B', 1), tileAt(200, 90, 'B', 2),  // height 3
        tileAt(100, 170, 'C', 3), tileAt(200, 170, 'C', 0),  // height 3, met later
    };
    EXPECT_EQ(Engine::findMove(board, 1), found({100, 90}, {200, 90}));

    // The lone layer-0 pair is recorded when it is the only one.
    const Board flat{tileAt(100, 10, 'A', 0), tileAt(200, 10, 'A', 0)};
    EXPECT_EQ(Engine::findMove(flat, 1), found({100, 10}, {200, 10}));
}

TEST(FindMove, HigherPairLaterInBoardReplacesAndResetsSecond) {
    // Two slots, one held 'B': the two-click A pair is met first, the single click for B
    // (height 5) replaces it, so the second click falls back to (-1, -1).
    const Board board{heldTile(900, 900, 'B'), tileAt(100, 10, 'A'), tileAt(200, 10, 'A'),
                      tileAt(300, 10, 'B', 5)};
    EXPECT_EQ(Engine::findMove(board, 2), found({300, 10}));
}

TEST(FindMove, NoFreeSlotOnlyHeldTilesOpen) {
    // One slot holding 'A': the board's A/B pairs cannot be opened, the held tile's partner
    // lies before it in board order and is one click. With a second slot the higher B pair wins.
    const Board board{tileAt(100, 10, 'B', 4), tileAt(200, 10, 'B', 4), tileAt(300, 10, 'A'),
                      heldTile(900, 900, 'A')};
    EXPECT_EQ(Engine::findMove(board, 1), found({300, 10}));
    EXPECT_EQ(Engine::findMove(board, 2), found({100, 10}, {200, 10}));
}

TEST(FindMove, NeighbourBlockedPartnerCounts) {
    const Board board{tileAt(100, 10, 'A'),
                      makeTile({.x = 140, .y = 10, .face = 'A', .free = false})};
    EXPECT_EQ(Engine::findMove(board, 1), found({100, 10}, {140, 10}));
}

// ---- decide ----

class Decide : public ::testing::Test {
protected:
    // A test that closed the gate has opened it again by now; a search still held open would
    // keep the engine's destructor waiting.
    ~Decide() override { gate.open(); }

    // Runs a search for state to its end; returns the engine's answer afterwards.
    Actions settle(const std::string& state) {
        engine.decide(state);
        engine.waitForSearch();
        return engine.decide(state);
    }
    SearchGate gate;
    Engine engine{gate.search()};
};

TEST_F(Decide, DialogButtonLowestPositionWinsAndNoSearchStarts) {
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    engine.hintPoints() = {{5, 5}, {6, 6}};
    engine.setRepeatedMove(true);
    engine.setRepeatedNoMove(true);
    EXPECT_EQ(engine.decide(stateWith({15, 20, 24, 32})), Actions{15});
    EXPECT_FALSE(engine.solverBusy());
    EXPECT_TRUE(engine.searchBoard().empty());
    EXPECT_EQ(engine.moveFirst(), (Point{-1, -1}));
    EXPECT_FALSE(engine.repeatedMove());
    EXPECT_FALSE(engine.repeatedNoMove());

    for (int position = 12; position <= 22; ++position) {
        EXPECT_EQ(engine.decide(stateWith({position, 22})), Actions{position}) << position;
    }
}

TEST_F(Decide, DialogButtonForgetsLastSearchState) {
    const std::string board = stateWith({23});
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    EXPECT_EQ(settle(board), Actions{kActionPlayMove});
    EXPECT_EQ(engine.lastSearchState(), board);

    EXPECT_EQ(engine.decide(stateWith({13})), Actions{13});
    EXPECT_TRUE(engine.lastSearchState().empty());

    // Back on the same board: the forgotten state counts as a change and a new search runs,
    // which the moved (but otherwise equal) read board reveals in the search board.
    engine.readBoard()[0].x = 111;
    engine.decide(board);
    engine.waitForSearch();
    EXPECT_EQ(engine.searchBoard()[0].x, 111);
}

TEST_F(Decide, SeasonEndsGameOnlyWithNewGameButton) {
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    engine.hintPoints() = {{5, 5}, {6, 6}};
    for (int season : {30, 31, 32, 33}) {
        EXPECT_EQ(engine.decide(stateWith({24, season})), Actions{kActionNewGame}) << season;
    }
    EXPECT_FALSE(engine.solverBusy());
    EXPECT_TRUE(engine.searchBoard().empty());
    EXPECT_EQ(engine.moveFirst(), (Point{-1, -1}));

    // Without the new-game button the season picture alone does nothing; the hint points play.
    EXPECT_EQ(engine.decide(stateWith({32})), Actions{kActionPlayMove});
}

TEST_F(Decide, HintPointsPlayWithoutSearching) {
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    engine.hintPoints() = {{150, 60}, {250, 70}};
    EXPECT_EQ(engine.decide(stateWith({23, 24})), Actions{kActionPlayMove});
    EXPECT_EQ(engine.moveFirst(), (Point{150, 60}));
    EXPECT_EQ(engine.move().second, (Point{250, 70}));
    EXPECT_FALSE(engine.solverBusy());
    EXPECT_TRUE(engine.searchBoard().empty());

    engine.hintPoints() = {{150, 60}};
    EXPECT_EQ(engine.decide(stateWith({23, 24})), Actions{kActionPlayMove});
    EXPECT_EQ(engine.move().second, (Point{-1, -1}));
}

TEST_F(Decide, SearchPublishesMoveAndIsNotRepeatedWhileNothingChanges) {
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'B', 1), tileAt(300, 10, 'B', 1)};
    const std::string state = stateWith({23, 24});
    const Actions first = engine.decide(state);
    // The search may or may not have ended before the answer was formed.
    EXPECT_TRUE(first.empty() || first == Actions{kActionPlayMove});
    ASSERT_TRUE(waitUntilIdle(engine));
    EXPECT_EQ(engine.moveFirst(), (Point{200, 10}));
    EXPECT_EQ(engine.move().second, (Point{300, 10}));
    EXPECT_EQ(engine.lastSearchState(), state);
    ASSERT_EQ(engine.searchBoard().size(), 3u);

    // Same state, a board equal by face and row: no new search (the x change stays unseen).
    engine.readBoard()[0].x = 101;
    EXPECT_EQ(engine.decide(state), Actions{kActionPlayMove});
    EXPECT_FALSE(engine.solverBusy());
    EXPECT_EQ(engine.searchBoard()[0].x, 100);

    // A changed face is a new board: a new search.
    engine.readBoard()[1].face = 'C';
    engine.readBoard()[2].face = 'C';
    engine.decide(state);
    engine.waitForSearch();
    EXPECT_EQ(engine.searchBoard()[0].x, 101);
    EXPECT_EQ(engine.searchBoard()[1].face, 'C');
}

TEST_F(Decide, SlotCountFromPositions35And36) {
    const struct {
        std::string state;
        std::int32_t slots;
    } cases[] = {
        {stateWith({}), 1}, {stateWith({35}), 2}, {stateWith({36}), 3}, {stateWith({35, 36}), 3}};
    for (const auto& c : cases) {
        engine.decide(c.state);
        engine.waitForSearch();
        EXPECT_EQ(engine.slotCount(), c.slots) << c.state;
        EXPECT_EQ(engine.currentState(), c.state);
    }
}

TEST_F(Decide, WhileSearchingStateAndSlotsStayAndOnlyShortcutsAnswer) {
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    const std::string searched = stateWith({23, 35});
    gate.close();
    EXPECT_EQ(engine.decide(searched), Actions{});
    ASSERT_TRUE(engine.solverBusy());
    EXPECT_EQ(engine.moveFirst(), (Point{-1, -1}));

    const std::string later = stateWith({24, 36});
    EXPECT_EQ(engine.decide(later), Actions{});
    EXPECT_EQ(engine.currentState(), searched);
    EXPECT_EQ(engine.slotCount(), 2);

    // The no-move answers read the saved state: it has the hint button (23), not new game (24).
    engine.setRepeatedMove(true);
    EXPECT_EQ(engine.decide(later), Actions{kActionHint});
    engine.setRepeatedMove(false);
    engine.setRepeatedNoMove(true);
    EXPECT_EQ(engine.decide(later), Actions{});
    engine.setRepeatedNoMove(false);

    EXPECT_EQ(engine.decide(stateWith({24, 30})), Actions{kActionNewGame});
    engine.hintPoints() = {{7, 8}};
    EXPECT_EQ(engine.decide(later), Actions{kActionPlayMove});
    engine.hintPoints().clear();
    EXPECT_EQ(engine.decide(stateWith({17})), Actions{17});
    EXPECT_TRUE(engine.solverBusy());

    gate.open();
    ASSERT_TRUE(waitUntilIdle(engine));
    // The search's own result overwrites the hint-point move.
    EXPECT_EQ(engine.moveFirst(), (Point{100, 10}));
    EXPECT_EQ(engine.move().second, (Point{200, 10}));
}

TEST_F(Decide, NoMoveAsksForHintThenNewGame) {
    // An empty read board: the search finds nothing.
    const struct {
        std::string state;
        bool repeatedNoMove;
        Actions expected;
    } cases[] = {
        {stateWith({23, 24}), false, {kActionHint}},
        {stateWith({24}), false, {kActionNewGame}},
        {stateWith({}), false, {}},
        {stateWith({23, 24}), true, {kActionNewGame}},
        {stateWith({23}), true, {}},
    };
    for (const auto& c : cases) {
        Engine e;
        e.decide(c.state);
        e.waitForSearch();
        EXPECT_EQ(e.moveFirst(), kNoMove);
        e.setRepeatedNoMove(c.repeatedNoMove);
        EXPECT_EQ(e.decide(c.state), c.expected) << c.state << " " << c.repeatedNoMove;
    }
}

TEST_F(Decide, RepeatedFlagsOverrideAPublishedMove) {
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    const std::string state = stateWith({23, 24});
    EXPECT_EQ(settle(state), Actions{kActionPlayMove});

    engine.setRepeatedMove(true);  // the move keeps failing: treated as no move
    EXPECT_EQ(engine.decide(state), Actions{kActionHint});
    engine.setRepeatedNoMove(true);
    EXPECT_EQ(engine.decide(state), Actions{kActionNewGame});
    engine.setRepeatedMove(false);  // hint presses did not help: new game
    EXPECT_EQ(engine.decide(state), Actions{kActionNewGame});
    EXPECT_TRUE(engine.repeatedNoMove());
    EXPECT_FALSE(engine.solverBusy());
}

TEST_F(Decide, RepeatedMoveDuringSearchPublishesNoMove) {
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    gate.close();
    engine.decide(stateWith({24}));
    engine.setRepeatedMove(true);
    gate.open();
    engine.waitForSearch();
    EXPECT_EQ(engine.moveFirst(), kNoMove);
}

TEST_F(Decide, ChangeClearsFlagsAndShowMoveRequest) {
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    const std::string state = stateWith({23});
    settle(state);
    auto setAll = [&] {
        engine.setRepeatedMove(true);
        engine.setRepeatedNoMove(true);
        engine.setShowMoveRequested(true);
    };

    setAll();
    engine.decide(state);  // nothing changed: everything stays
    EXPECT_TRUE(engine.repeatedMove());
    EXPECT_TRUE(engine.repeatedNoMove());
    EXPECT_TRUE(engine.showMoveRequested());

    engine.decide(stateWith({23, 24}));  // new state
    EXPECT_FALSE(engine.repeatedMove());
    EXPECT_FALSE(engine.repeatedNoMove());
    EXPECT_FALSE(engine.showMoveRequested());
    engine.waitForSearch();

    setAll();
    engine.readBoard().pop_back();  // new board, same state
    engine.decide(stateWith({23, 24}));
    EXPECT_FALSE(engine.repeatedMove());
    EXPECT_FALSE(engine.repeatedNoMove());
    EXPECT_FALSE(engine.showMoveRequested());
}

TEST_F(Decide, ShortStateIsAProgrammingError) {
    EXPECT_THROW(engine.decide(""), std::invalid_argument);
    EXPECT_THROW(engine.decide(std::string(36, '.')), std::invalid_argument);  // 36 missing
    EXPECT_TRUE(engine.currentState().empty());
    EXPECT_EQ(engine.slotCount(), 1);
    // Positions above 36 are never read.
    EXPECT_NO_THROW(engine.decide(std::string(37, '.')));
}

TEST_F(Decide, PlanAheadModeChoosesTheSearchesMove) {
    // One slot; three tiles of different faces, the second lying on the first: the highest-pair
    // search finds nothing, the plan-ahead mode parks the top tile to open the one under it.
    const Board board{makeTile({.x = 100, .y = 100, .free = false, .covered = true}),
                      makeTile({.x = 112, .y = 113, .layer = 1}), makeTile({.x = 300, .y = 100})};
    const std::string state = stateWith({23, 24});
    engine.readBoard() = board;
    EXPECT_EQ(settle(state), Actions{kActionHint});
    EXPECT_EQ(engine.moveFirst(), kNoMove);

    Engine planning;
    planning.setPlanAhead(true);
    planning.readBoard() = board;
    planning.decide(state);
    planning.waitForSearch();
    EXPECT_EQ(planning.decide(state), Actions{kActionPlayMove});
    EXPECT_EQ(planning.moveFirst(), (Point{112, 113}));
    EXPECT_EQ(planning.move().second, kNoPoint);
}

TEST(DecideBothModes, ABoardNoReadingGivesGetsNoMove) {
    // Each board holds a pair that either mode would take, and breaks one bound of a usable board.
    const Board pair{tileAt(100, 10, 'A'), tileAt(300, 10, 'A')};
    auto with = [&](const Tile& extra) {
        Board board = pair;
        board.push_back(extra);
        return board;
    };
    struct Case {
        const char* name;
        Board board;
    };
    const Case cases[] = {
        {"a tile at the lowest coordinate", with(tileAt(std::numeric_limits<std::int32_t>::min(), 10, 'B'))},
        {"a tile on the highest layer", with(tileAt(500, 10, 'B', std::numeric_limits<std::int32_t>::max()))},
        {"a tile below layer 0", with(tileAt(500, 10, 'B', -1))},
        {"more tiles than a game shows", largeBoard(static_cast<int>(kMaxBoardTiles) + 1)},
    };
    const std::string state = stateWith({23, 24});
    for (const Case& c : cases) {
        for (const bool planAhead : {false, true}) {
            Engine engine;
            engine.setPlanAhead(planAhead);
            engine.readBoard() = c.board;
            engine.decide(state);
            engine.waitForSearch();
            EXPECT_EQ(engine.decide(state), Actions{kActionHint}) << c.name << (planAhead ? ", plan-ahead" : "");
            EXPECT_EQ(engine.moveFirst(), kNoMove) << c.name << (planAhead ? ", plan-ahead" : "");
        }
    }
}

TEST(DecideBothModes, TheDealsTilesAreTheFirstBoardsOfEachDeal) {
    // Boards shrink as a deal is played; one with more tiles than the board before is a new deal.
    struct Step {
        int tiles;
        std::int32_t dealTiles;
    };
    const Step steps[] = {{72, 72}, {70, 72}, {2, 72}, {144, 144}, {0, 144}, {72, 72}};
    Engine engine;
    engine.setPlanAhead(true);
    std::string state = stateWith({23, 24});
    for (const Step& step : steps) {
        engine.readBoard() = largeBoard(step.tiles);
        state[0] = state[0] == 'X' ? '.' : 'X';  // a new state: every step searches
        engine.decide(state);
        engine.waitForSearch();
        EXPECT_EQ(engine.dealTiles(), step.dealTiles) << step.tiles << " tiles";
    }
}

// ---- the solver thread ----

TEST(SolverThread, SearchFinishesAndPublishes) {
    Engine engine;
    engine.readBoard() = largeBoard(144);
    engine.readBoard().push_back(tileAt(3000, 10, '~', 2));
    engine.readBoard().push_back(tileAt(3100, 10, '~', 1));
    engine.decide(stateWith({}));
    ASSERT_TRUE(waitUntilIdle(engine));
    EXPECT_EQ(engine.moveFirst(), (Point{3000, 10}));
    EXPECT_EQ(engine.move().second, (Point{3100, 10}));
    EXPECT_EQ(engine.decide(stateWith({})), Actions{kActionPlayMove});
}

TEST(SolverThread, NewSearchAfterAFinishedOneJoinsIt) {
    Engine engine;
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    for (int round = 0; round < 20; ++round) {
        engine.decide(stateWith({round % 2 == 0 ? 23 : 24}));
        ASSERT_TRUE(waitUntilIdle(engine));  // idle, but its thread is not joined yet
        EXPECT_EQ(engine.moveFirst(), (Point{100, 10}));
    }
}

// A move published from hint points and the move of a search that ends at the same moment: the
// test's search holds itself at its start until decide is about to publish the hint points;
// a pause that grows from round to round moves decide across the search's end. Every move read,
// at once or after the search, is one of the two whole.
TEST(SolverThread, AHintMoveAndASearchEndingTogetherNeverMix) {
    const PairClicks searched{{100, 10}, {200, 10}};
    const PairClicks hinted{{5, 5}, {6, 6}};
    std::atomic<bool> waiting{false};
    std::atomic<bool> go{false};
    Engine engine([&](const Board& board, std::int32_t slots) {
        waiting = true;
        while (!go.load()) std::this_thread::yield();
        return Engine::findMove(board, slots);
    });
    engine.readBoard() = {tileAt(100, 10, 'A'), tileAt(200, 10, 'A')};
    int searchLast = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::string state = stateWith({round % 2 == 0 ? 23 : 24});
        waiting = false;
        go = false;
        engine.hintPoints().clear();
        engine.decide(state);  // a new search, held at its start
        ASSERT_TRUE(engine.solverBusy());
        engine.hintPoints() = {hinted.first, hinted.second};
        while (!waiting.load()) std::this_thread::yield();
        go = true;
        for (int pause = 0; pause < round % 4; ++pause) std::this_thread::yield();
        ASSERT_EQ(engine.decide(state), Actions{kActionPlayMove});  // publishes the hint points
        const PairClicks atOnce = engine.move();
        engine.waitForSearch();
        const PairClicks after = engine.move();
        ASSERT_TRUE(atOnce == searched || atOnce == hinted) << "round " << round << ": " << testing::PrintToString(atOnce);
        ASSERT_TRUE(after == searched || after == hinted) << "round " << round << ": " << testing::PrintToString(after);
        searchLast += after == searched ? 1 : 0;
    }
    std::printf("the search published last in %d of 2000 rounds\n", searchLast);
}

TEST(SolverThread, DestroyingEngineWithRunningSearchWaitsForItsEnd) {
    // The search is held until the engine's destruction has begun; the destruction must not end
    // before the search has read the whole board and returned.
    SearchGate gate;
    gate.close();
    std::atomic<bool> destroying{false};
    std::atomic<bool> searchEnded{false};
    std::atomic<std::size_t> tilesSearched{0};
    const Engine::MoveSearch held = gate.search();
    auto engine = std::make_unique<Engine>([&](const Board& board, std::int32_t slots) {
        const PairClicks move = held(board, slots);
        tilesSearched = board.size();
        searchEnded = true;
        return move;
    });
    engine->readBoard() = largeBoard(static_cast<int>(kMaxBoardTiles));
    engine->decide(stateWith({}));
    ASSERT_TRUE(engine->solverBusy());
    std::thread opener([&] {
        while (!destroying.load()) std::this_thread::yield();
        gate.open();
    });
    destroying = true;
    engine.reset();
    EXPECT_TRUE(searchEnded.load());
    EXPECT_EQ(tilesSearched.load(), kMaxBoardTiles);
    opener.join();
}

}  // namespace
