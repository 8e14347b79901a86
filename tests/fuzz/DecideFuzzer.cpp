// The decision engine in either decision mode on arbitrary screen states, read boards, hint
// points and repeat flags, with searches running on the solver thread in between: decide answers with nothing or one
// known action code, refuses only strings too short for the positions it reads, and the move it
// publishes is made of hint points or positions of tiles it was given.

#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "solver/Engine.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// A coordinate: mostly a screen-sized one, sometimes anything.
std::int32_t coordinate(FuzzInput& in) {
    if (in.integral<std::uint8_t>(0, 7) != 0) return in.integral<std::int32_t>(-50, 2000);
    return in.integral(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

Tile chosenTile(FuzzInput& in) {
    Tile t;
    const auto flags = in.integral<std::uint16_t>(0, 0x7FF);
    t.matchable = flags & 1;
    t.highlightMatch = flags & 2;
    t.highlighted = flags & 4;
    t.covered = flags & 8;
    t.season = flags & 16;
    t.flower = flags & 32;
    t.held = flags & 64;
    t.blockedRight = flags & 128;
    t.blockedLeft = flags & 256;
    t.free = flags & 512;
    t.present = flags & 1024;
    t.layer = in.flag() ? in.integral<std::int32_t>(0, 5) : coordinate(in);
    // Neighbours 40 apart on a row are common on a real board: let the input snap to them.
    t.x = in.flag() ? 40 * in.integral<std::int32_t>(0, 20) : coordinate(in);
    t.y = in.flag() ? 44 * in.integral<std::int32_t>(0, 10) : coordinate(in);
    t.face = in.flag() ? static_cast<char>('A' + in.integral<int>(0, 3)) : static_cast<char>(in.integral<int>(0, 255));
    return t;
}

std::string chosenState(FuzzInput& in) {
    std::string state(in.integral<std::size_t>(0, 44), '.');
    for (char& c : state) {
        const auto k = in.integral<std::uint8_t>(0, 4);
        c = k == 0 ? 'X' : k == 1 ? static_cast<char>(in.integral<int>(0, 255)) : '.';
    }
    return state;
}

bool knownAction(std::int32_t code) {
    return (code >= kActionDialogFirst && code <= kActionNewGame) || code == kActionPlayMove;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    Engine engine;
    std::set<std::pair<std::int32_t, std::int32_t>> given;  // tile positions and hint points handed over
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        switch (in.integral<int>(0, 6)) {
            case 0: {
                Board& board = engine.readBoard();
                board.clear();
                const int tiles = in.integral<int>(0, 48);
                for (int i = 0; i < tiles; ++i) {
                    board.push_back(chosenTile(in));
                    given.insert({board.back().x, board.back().y});
                }
                break;
            }
            case 1: {
                std::vector<Point>& hints = engine.hintPoints();
                hints.clear();
                const int points = in.integral<int>(0, 3);
                for (int i = 0; i < points; ++i) {
                    hints.push_back({coordinate(in), coordinate(in)});
                    given.insert({hints.back().x, hints.back().y});
                }
                break;
            }
            case 2: {
                const std::string state = chosenState(in);
                try {
                    const std::vector<std::int32_t> actions = engine.decide(state);
                    FUZZ_CHECK(actions.size() <= 1, "one action at most");
                    FUZZ_CHECK(actions.empty() || knownAction(actions[0]), "a known action code");
                } catch (const std::invalid_argument&) {
                    FUZZ_CHECK(state.size() <= 36, "only a string too short for position 36 is refused");
                }
                break;
            }
            case 3: engine.waitForSearch(); break;
            case 4:
                engine.setRepeatedMove(in.flag());
                engine.setRepeatedNoMove(in.flag());
                break;
            case 5: engine.setShowMoveRequested(in.flag()); break;
            case 6: engine.setPlanAhead(in.flag()); break;
        }
    }
    engine.waitForSearch();
    const PairClicks move = engine.move();
    auto isGiven = [&](Point p) { return given.count({p.x, p.y}) != 0; };
    FUZZ_CHECK(move.first == kNoPoint || move.first == kNoMove || isGiven(move.first),
               "the first click is a hint point or a tile's position");
    FUZZ_CHECK(move.second == kNoPoint || isGiven(move.second), "the second click is a hint point or a tile's position");
    return 0;
}
