#include "solver/PlanAhead.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "solver/PlanAheadPlay.h"

using namespace planahead;

namespace {

constexpr std::uint64_t kSeed = 0x5EED0FA1A4EADull;

// The candidate moves are played on from a growing number of completions, and after each stage
// only the best go on: all of them from c completions, the best 6 from 3c, the best 2 from 8c.
// c shares 320 playouts among the candidates, from 8 to 32 each.
struct Stage {
    int times;  // completions, in units of c
    std::size_t keep;
};
constexpr Stage kStages[] = {{1, 6}, {3, 2}, {8, 1}};
constexpr int kFirstStagePlayouts = 320;
constexpr int kMinCompletions = 8;
constexpr int kMaxCompletions = 32;
constexpr int kSampleAttempts = 3;

PairClicks clicksFor(const Move& m, const Board& board, const Layout& layout) {
    const Point a = board[layout.boardIndex[m.a]].position();
    if (m.kind != Move::Kind::Pair) return {a, kNoPoint};
    return {a, board[layout.boardIndex[m.b]].position()};
}

}  // namespace

PairClicks planAheadMove(const Board& board, std::int32_t slotCount, const PlanAheadLimits& limits) {
    const Layout layout(board);
    const Sight sight = readSight(board, layout);
    // The deal has at least the tiles in play, and no more than a board can hold.
    const int dealTiles = std::clamp(limits.dealTiles, static_cast<int>(board.size()), static_cast<int>(kMaxBoardTiles));
    // Completions give faces not in sight ids from faceIds on: fewer than the deal's faces and
    // one per unknown tile.
    Player player(layout, slotCount, sight.faceIds + static_cast<std::size_t>(dealTiles / 4 + 1) + layout.size());
    PlayState start = player.start(sight.free, sight.face, sight.held);
    const std::vector<Move> moves = player.candidates(start);
    if (moves.empty()) return {};
    const PairClicks favourite = clicksFor(moves.front(), board, layout);
    if (moves.size() == 1) return favourite;
    auto timeUp = [&] { return std::chrono::steady_clock::now() >= limits.deadline; };

    const int unit = std::clamp(kFirstStagePlayouts / static_cast<int>(moves.size()), kMinCompletions, kMaxCompletions);
    // Completions are drawn as the search first needs them, always in the same order.
    SampleRandom random(kSeed);
    std::vector<std::vector<FaceId>> completions;
    int attempts = 0;
    const int completionsWanted = kStages[2].times * unit;
    auto have = [&](std::size_t k) {
        while (completions.size() <= k && attempts < completionsWanted * kSampleAttempts) {
            ++attempts;
            if (auto faces = sampleFaces(start, sight, player, slotCount, dealTiles, random)) {
                completions.push_back(std::move(*faces));
            }
        }
        return completions.size() > k;
    };

    // Tiles left after playing on from each completion, per move, in completion order.
    std::vector<std::vector<int>> left(moves.size());
    PlayState s;
    auto playOn = [&](std::size_t m) {
        s = start;
        s.face = completions[left[m].size()];
        player.play(s, moves[m]);
        left[m].push_back(player.playOut(s));
    };
    // Over the first `count` completions: those not cleared, then the tiles left in all.
    auto score = [&](std::size_t m, std::size_t count) {
        std::pair<int, long> sc{0, 0};
        for (std::size_t k = 0; k < count; ++k) {
            sc.first += left[m][k] > 0 ? 1 : 0;
            sc.second += left[m][k];
        }
        return sc;
    };

    // The player's favourite, when it clears every completion, would win every stage (the first
    // of equals wins): it is played without weighing the others. One it fails stops this.
    for (std::size_t k = 0; k < static_cast<std::size_t>(completionsWanted) && have(k); ++k) {
        if (timeUp()) return favourite;
        playOn(0);
        if (left[0].back() > 0) break;
    }
    if (score(0, left[0].size()).first == 0) return favourite;

    std::vector<std::size_t> alive(moves.size());
    for (std::size_t m = 0; m < moves.size(); ++m) alive[m] = m;
    auto rank = [&](std::size_t count) {
        std::sort(alive.begin(), alive.end(), [&](std::size_t x, std::size_t y) {
            const auto a = score(x, count);
            const auto b = score(y, count);
            return a != b ? a < b : x < y;
        });
    };
    // Completion by completion, so that when time is up every move still in the running has been
    // played on from the same completions, and the best of them on those is the answer.
    std::size_t count = 0;
    for (const Stage& stage : kStages) {
        const std::size_t end = static_cast<std::size_t>(stage.times * unit);
        for (; count < end && have(count); ++count) {
            for (std::size_t m : alive) {
                if (left[m].size() > count) continue;
                if (timeUp()) {
                    rank(count);
                    return clicksFor(moves[alive.front()], board, layout);
                }
                playOn(m);
            }
        }
        rank(count);
        alive.resize(std::min(alive.size(), stage.keep));
    }
    return clicksFor(moves[alive.front()], board, layout);
}
