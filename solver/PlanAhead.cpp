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
constexpr int kDismantleAttempts = 3;

// splitmix64: small, fast and the same on every platform.
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
    template <typename T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[below(i)]);
    }

private:
    std::uint64_t state_;
};

// What the reading shows, as face ids: the free and held tiles and, as this mode's reading
// gives them, the tiles that are not covered. A shown tile without a code looks like no other
// and gets an id of its own; covered tiles are kUnknown.
struct Sight {
    std::vector<std::uint8_t> free;  // per layout tile
    std::vector<FaceId> face;        // per layout tile
    std::vector<FaceId> held;
    std::size_t faceIds = 0;         // ids handed out
};

Sight readSight(const Board& board, const Layout& layout) {
    Sight sight;
    FaceId byCode[256];
    std::fill(std::begin(byCode), std::end(byCode), kUnknown);
    auto idOf = [&](const Tile& t) -> FaceId {
        if (t.face == '.') return static_cast<FaceId>(sight.faceIds++);
        FaceId& id = byCode[static_cast<unsigned char>(t.face)];
        if (id == kUnknown) id = static_cast<FaceId>(sight.faceIds++);
        return id;
    };
    for (const Tile& t : board) {
        if (t.held) sight.held.push_back(idOf(t));
    }
    for (std::size_t i : layout.boardIndex) {
        const Tile& t = board[i];
        sight.free.push_back(t.free ? 1 : 0);
        sight.face.push_back(t.free || !t.covered || t.face != '.' ? idOf(t) : kUnknown);
    }
    return sight;
}

// A completion of the unknown faces, drawn the way deals are made but backwards: the board is
// taken apart pair by pair, each pair two tiles free at that moment that can share a face (a
// face in sight takes unknown tiles up to four in all; two unknown tiles get a face of their
// own), parking a tile in a free slot when no pair fits. Some of the two-tile faces are then
// merged into fours, the more the less of the deal (dealTiles, four of each face) is gone: that
// tells how likely a face still in play has all four of its tiles left. Nothing when it runs
// into a dead end.
std::optional<std::vector<FaceId>> dismantle(const PlayState& start, const Sight& sight, const Player& player,
                                             std::int32_t slots, int dealTiles, SampleRandom& random) {
    PlayState s = start;
    std::vector<FaceId>& faces = s.face;
    std::vector<int> total(sight.faceIds + faces.size(), 0);
    for (FaceId f : faces) {
        if (f != kUnknown) ++total[f];
    }
    for (FaceId f : sight.held) ++total[f];
    FaceId next = static_cast<FaceId>(sight.faceIds);
    std::vector<std::uint8_t> own(total.size(), 0);

    // Pieces to pair: the free tiles, and the loose ones (held, or parked here) off the board.
    struct Piece {
        FaceId face;
        Index tile;  // kNone for a held tile
        bool loose;
    };
    std::vector<Piece> loose;
    for (FaceId f : sight.held) loose.push_back({f, kNone, true});
    std::vector<Piece> pieces;
    std::vector<std::size_t> partners;
    auto fits = [&](const Piece& a, const Piece& b) {
        if (a.face != kUnknown && b.face != kUnknown) return a.face == b.face;
        if (a.face == kUnknown && b.face == kUnknown) return true;
        return total[a.face == kUnknown ? b.face : a.face] < 4;
    };
    for (;;) {
        pieces = loose;
        for (Index t : s.freeTiles) pieces.push_back({faces[t], t, false});
        if (pieces.empty()) break;
        random.shuffle(pieces);
        std::size_t i = 0;
        partners.clear();
        for (; i < pieces.size(); ++i) {
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                if (k != i && fits(pieces[i], pieces[k])) partners.push_back(k);
            }
            if (!partners.empty()) break;
        }
        if (partners.empty()) {
            // No pair fits: park a free tile if a slot is left.
            if (static_cast<std::int32_t>(loose.size()) >= slots || s.freeTiles.empty()) return std::nullopt;
            const Index t = s.freeTiles[random.below(s.freeTiles.size())];
            loose.push_back({faces[t], t, true});
            player.remove(s, t);
            continue;
        }
        const Piece a = pieces[i];
        const Piece b = pieces[partners[random.below(partners.size())]];
        FaceId f = a.face != kUnknown ? a.face : b.face;
        if (f == kUnknown) {
            f = next++;
            own[f] = 1;
        }
        for (const Piece& p : {a, b}) {
            if (p.tile != kNone && faces[p.tile] == kUnknown) {
                faces[p.tile] = f;
                ++total[f];
            }
            if (!p.loose) {
                player.remove(s, p.tile);
                continue;
            }
            const auto it = std::find_if(loose.begin(), loose.end(), [&](const Piece& q) {
                return q.tile == p.tile && q.face == p.face;
            });
            loose.erase(it);
        }
    }

    const int inPlay = static_cast<int>(faces.size() + sight.held.size());
    const double gone = std::clamp(1.0 - static_cast<double>(inPlay) / dealTiles, 0.0, 1.0);
    const double allFour = (1.0 - gone) / (1.0 + gone);
    std::vector<FaceId> twos;
    for (std::size_t f = 0; f < total.size(); ++f) {
        if (total[f] == 2) twos.push_back(static_cast<FaceId>(f));
    }
    random.shuffle(twos);
    std::vector<FaceId> mergeInto(total.size(), kUnknown);
    for (std::size_t k = 0; k + 1 < twos.size(); k += 2) {
        const FaceId x = twos[k];
        const FaceId y = twos[k + 1];
        if ((own[x] || own[y]) && random.chance(allFour)) {
            if (own[x]) mergeInto[x] = y;
            else mergeInto[y] = x;
        }
    }
    // Tiles that never free (an unseen tile lies on them) keep kUnknown: no play reads them.
    std::vector<FaceId> result = start.face;
    for (std::size_t t = 0; t < result.size(); ++t) {
        const FaceId f = faces[t];
        result[t] = f != kUnknown && mergeInto[f] != kUnknown ? mergeInto[f] : f;
    }
    return result;
}

PairClicks clicksFor(const Move& m, const Board& board, const Layout& layout) {
    const Point a = board[layout.boardIndex[m.a]].position();
    if (m.kind != Move::Kind::Pair) return {a, {-1, -1}};
    return {a, board[layout.boardIndex[m.b]].position()};
}

}  // namespace

PairClicks planAheadMove(const Board& board, std::int32_t slotCount, const PlanAheadLimits& limits) {
    const Layout layout(board);
    const Sight sight = readSight(board, layout);
    // Completions give faces not in sight ids from faceIds on, fewer than one per tile.
    Player player(layout, slotCount, sight.faceIds + layout.size());
    PlayState start = player.start(sight.free, sight.face, sight.held);
    const std::vector<Move> moves = player.candidates(start);
    if (moves.empty()) return {};
    const PairClicks favourite = clicksFor(moves.front(), board, layout);
    if (moves.size() == 1) return favourite;
    auto timeUp = [&] { return std::chrono::steady_clock::now() >= limits.deadline; };

    const int dealTiles = limits.dealTiles > 0 ? limits.dealTiles : static_cast<int>(board.size());
    const int unit = std::clamp(kFirstStagePlayouts / static_cast<int>(moves.size()), kMinCompletions, kMaxCompletions);
    SampleRandom random(kSeed);
    std::vector<std::vector<FaceId>> completions;
    for (int attempts = 0; static_cast<int>(completions.size()) < kStages[2].times * unit &&
                           attempts < kStages[2].times * unit * kDismantleAttempts;
         ++attempts) {
        if (timeUp()) return favourite;
        if (auto faces = dismantle(start, sight, player, slotCount, dealTiles, random)) {
            completions.push_back(std::move(*faces));
        }
    }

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
    // of equals wins): it is played without weighing the others.
    while (left[0].size() < completions.size()) {
        if (timeUp()) return favourite;
        playOn(0);
    }
    if (score(0, completions.size()).first == 0) return favourite;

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
        const std::size_t end = std::min(completions.size(), static_cast<std::size_t>(stage.times * unit));
        for (; count < end; ++count) {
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
