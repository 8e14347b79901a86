#include "solver/PlanAheadPlay.h"

#include <algorithm>

namespace planahead {

namespace {

// Weights of what a removal opens.
constexpr int kPerPairInSight = 12;  // a freed tile beside it shows a face that is free or held
constexpr int kPerTileFreed = 8;
constexpr int kPerTileUnder = 2;
constexpr int kPerLayer = 1;

void appendUnique(std::vector<Index>& list, Index t) {
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}

}  // namespace

void TileLists::assign(const std::vector<std::vector<Index>>& lists) {
    start_.assign(1, 0);
    items_.clear();
    for (const std::vector<Index>& list : lists) {
        items_.insert(items_.end(), list.begin(), list.end());
        start_.push_back(static_cast<std::uint32_t>(items_.size()));
    }
}

Layout::Layout(const Board& board) {
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (!board[i].held) boardIndex.push_back(i);
    }
    const std::size_t n = size();
    std::vector<std::vector<Index>> down(n), right(n), left(n), near(n), nearBy(n);
    for (std::size_t t = 0; t < n; ++t) {
        const Tile& a = board[boardIndex[t]];
        layer.push_back(a.layer);
        for (std::size_t u = 0; u < n; ++u) {
            const Tile& b = board[boardIndex[u]];
            if (sameTile(a, b)) continue;
            const Index ui = static_cast<Index>(u);
            if (liesOn(a, b)) down[t].push_back(ui);
            if (touchesLeftSide(a, b)) right[t].push_back(ui);
            if (touchesRightSide(a, b)) left[t].push_back(ui);
        }
        // A tile's opening reads the tiles near it: those it lies on and those beside it.
        for (const auto* list : {&down[t], &right[t], &left[t]}) {
            for (Index u : *list) {
                appendUnique(near[t], u);
                appendUnique(nearBy[u], static_cast<Index>(t));
            }
        }
    }
    // When t leaves, the tiles near it change, so do the openings of every tile near those,
    // of every tile near t, and of the tiles t frees.
    std::vector<std::vector<Index>> touched(n);
    for (std::size_t t = 0; t < n; ++t) {
        for (Index u : nearBy[t]) appendUnique(touched[t], u);
        for (Index u : near[t]) {
            appendUnique(touched[t], u);
            for (Index v : nearBy[u]) appendUnique(touched[t], v);
        }
    }
    under.assign(down);
    rightOf.assign(right);
    leftOf.assign(left);
    affected.assign(touched);

    covers.assign(n, 0);
    lefts.assign(n, 0);
    rights.assign(n, 0);
    for (std::size_t t = 0; t < n; ++t) {
        for (Index u : down[t]) ++covers[u];
        for (Index u : right[t]) ++lefts[u];
        for (Index u : left[t]) ++rights[u];
    }
    for (std::size_t t = 0; t < n; ++t) {
        if (board[boardIndex[t]].covered && covers[t] == 0) covers[t] = 1;
    }
}

Player::Player(const Layout& layout, std::int32_t slots, std::size_t faceBound)
    : layout_(layout),
      slots_(slots),
      seen_(faceBound, 0),
      count_(faceBound, 0),
      held_(faceBound, 0),
      bucket_(faceBound, 0),
      best_(faceBound, kNone),
      second_(faceBound, kNone),
      weight_(layout.size(), 0) {}

PlayState Player::start(const std::vector<std::uint8_t>& free, const std::vector<FaceId>& faces,
                        const std::vector<FaceId>& held) const {
    const std::size_t n = layout_.size();
    PlayState s;
    s.present.assign(n, 1);
    s.free.assign(n, 0);
    s.covers = layout_.covers;
    s.lefts = layout_.lefts;
    s.rights = layout_.rights;
    for (Index t = 0; t < n; ++t) {
        if (free[t]) {
            s.free[t] = 1;
            s.freeTiles.push_back(t);
        }
    }
    s.face = faces;
    s.held = held;
    s.onBoard = static_cast<std::int32_t>(n);
    s.opening.assign(n, {});
    s.stale.assign(n, 1);
    return s;
}

void Player::freeIfOpen(PlayState& s, Index u) const {
    if (!s.present[u] || s.free[u] || s.covers[u] != 0 || (s.lefts[u] != 0 && s.rights[u] != 0)) return;
    s.free[u] = 1;
    s.freeTiles.push_back(u);
}

void Player::remove(PlayState& s, Index t) const {
    s.present[t] = 0;
    if (s.free[t]) {
        s.free[t] = 0;
        *std::find(s.freeTiles.begin(), s.freeTiles.end(), t) = s.freeTiles.back();
        s.freeTiles.pop_back();
    }
    --s.onBoard;
    for (Index u : layout_.under[t]) {
        --s.covers[u];
        freeIfOpen(s, u);
    }
    for (Index u : layout_.rightOf[t]) {
        --s.lefts[u];
        freeIfOpen(s, u);
    }
    for (Index u : layout_.leftOf[t]) {
        --s.rights[u];
        freeIfOpen(s, u);
    }
    for (Index u : layout_.affected[t]) s.stale[u] = 1;
}

void Player::play(PlayState& s, const Move& m) const {
    switch (m.kind) {
        case Move::Kind::Partner:
            s.held.erase(std::find(s.held.begin(), s.held.end(), s.face[m.a]));
            remove(s, m.a);
            break;
        case Move::Kind::Pair:
            remove(s, m.a);
            remove(s, m.b);
            break;
        case Move::Kind::Park:
            s.held.push_back(s.face[m.a]);
            remove(s, m.a);
            break;
    }
}

void Player::renew(PlayState& s, Index t) const {
    PlayState::Opening o;
    int below = 0;
    for (Index u : layout_.under[t]) {
        if (!s.present[u]) continue;
        ++below;
        if (s.covers[u] == 1 && (s.lefts[u] == 0 || s.rights[u] == 0)) {
            ++o.freed;
            ++o.uncovered;
        }
    }
    auto beside = [&](Index u, std::uint8_t blockers) {
        if (!s.present[u] || s.free[u] || s.covers[u] != 0 || blockers != 1) return;
        ++o.freed;
        if (o.besideCount < o.beside.size()) o.beside[o.besideCount++] = u;
    };
    for (Index u : layout_.rightOf[t]) beside(u, s.lefts[u]);
    for (Index u : layout_.leftOf[t]) beside(u, s.rights[u]);
    o.weight = static_cast<std::int16_t>(kPerTileFreed * o.freed + kPerTileUnder * below + kPerLayer * layout_.layer[t]);
    s.opening[t] = o;
    s.stale[t] = 0;
}

void Player::survey(PlayState& s) {
    ++stamp_;
    auto count = [&](FaceId f) {
        if (seen_[f] != stamp_) {
            seen_[f] = stamp_;
            count_[f] = 0;
        }
        ++count_[f];
    };
    for (FaceId f : s.held) {
        count(f);
        held_[f] = stamp_;
    }
    for (Index t : s.freeTiles) {
        if (s.stale[t]) renew(s, t);
        count(s.face[t]);
    }
    for (Index t : s.freeTiles) {
        const PlayState::Opening& o = s.opening[t];
        const FaceId face = s.face[t];
        int pairs = 0;
        for (std::uint8_t k = 0; k < o.besideCount; ++k) {
            const FaceId f = s.face[o.beside[k]];
            if (shown(f) > (f == face ? 1 : 0)) ++pairs;
        }
        const int w = o.weight + kPerPairInSight * pairs;
        weight_[t] = w;
        if (bucket_[face] != stamp_) {
            bucket_[face] = stamp_;
            best_[face] = t;
            second_[face] = kNone;
        } else if (w > weight_[best_[face]]) {
            second_[face] = best_[face];
            best_[face] = t;
        } else if (second_[face] == kNone || w > weight_[second_[face]]) {
            second_[face] = t;
        }
    }
}

Index Player::besidePartner(const PlayState& s, Index a) const {
    const PlayState::Opening& o = s.opening[a];
    for (std::uint8_t k = 0; k < o.besideCount; ++k) {
        if (s.face[o.beside[k]] == s.face[a]) return o.beside[k];
    }
    return kNone;
}

bool Player::worthParking(const PlayState& s, Index t) const {
    const PlayState::Opening& o = s.opening[t];
    if (o.freed == 0) return false;
    if (static_cast<std::int32_t>(s.held.size()) + 1 < slots_ || o.uncovered > 0) return true;
    for (std::uint8_t k = 0; k < o.besideCount; ++k) {
        if (isHeld(s.face[o.beside[k]])) return true;
    }
    return false;
}

std::vector<Move> Player::candidates(PlayState& s) {
    survey(s);
    std::vector<std::pair<int, Move>> ranked;
    const bool slotFree = static_cast<std::int32_t>(s.held.size()) < slots_;
    for (std::size_t i = 0; i < s.freeTiles.size(); ++i) {
        const Index a = s.freeTiles[i];
        if (isHeld(s.face[a])) {
            ranked.push_back({3 * 1024 + weight_[a], {Move::Kind::Partner, a, a}});
            continue;
        }
        if (!slotFree) continue;
        bool partner = false;
        for (std::size_t j = 0; j < s.freeTiles.size(); ++j) {
            const Index b = s.freeTiles[j];
            if (j == i || s.face[b] != s.face[a]) continue;
            partner = true;
            if (j > i) ranked.push_back({2 * 1024 + weight_[a] + weight_[b], {Move::Kind::Pair, a, b}});
        }
        const Index beside = besidePartner(s, a);
        if (beside != kNone) {
            partner = true;
            ranked.push_back({2 * 1024 + weight_[a], {Move::Kind::Pair, a, beside}});
        }
        // Parking a tile that frees nothing only fills a slot; one with its partner in sight
        // would be the first half of a pair.
        if (!partner && worthParking(s, a)) ranked.push_back({1024 + weight_[a], {Move::Kind::Park, a, a}});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<Move> moves;
    for (const auto& r : ranked) moves.push_back(r.second);
    return moves;
}

std::optional<Move> Player::greedyMove(PlayState& s) {
    survey(s);
    std::optional<Move> best;
    int bestWeight = -1;
    if (!s.held.empty()) {
        for (Index t : s.freeTiles) {
            if (weight_[t] > bestWeight && isHeld(s.face[t])) {
                best = Move{Move::Kind::Partner, t, t};
                bestWeight = weight_[t];
            }
        }
    }
    if (best || static_cast<std::int32_t>(s.held.size()) >= slots_) return best;

    for (Index t : s.freeTiles) {
        const FaceId f = s.face[t];
        if (best_[f] == t && second_[f] != kNone && weight_[t] + weight_[second_[f]] > bestWeight) {
            best = Move{Move::Kind::Pair, t, second_[f]};
            bestWeight = weight_[t] + weight_[second_[f]];
        }
        if (s.opening[t].besideCount > 0 && weight_[t] > bestWeight) {
            const Index beside = besidePartner(s, t);
            if (beside != kNone) {
                best = Move{Move::Kind::Pair, t, beside};
                bestWeight = weight_[t];
            }
        }
    }
    if (best) return best;

    for (Index t : s.freeTiles) {
        if (weight_[t] > bestWeight && worthParking(s, t)) {
            best = Move{Move::Kind::Park, t, t};
            bestWeight = weight_[t];
        }
    }
    return best;
}

int Player::playOut(PlayState& s) {
    while (s.onBoard > 0 || !s.held.empty()) {
        const std::optional<Move> move = greedyMove(s);
        if (!move) break;
        play(s, *move);
    }
    return s.onBoard + static_cast<int>(s.held.size());
}

}  // namespace planahead

namespace planahead {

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

namespace {

// Tiles of each face still in play for one completion, drawn as sampleFaces says: indexed by
// face id, the faces in sight first, then those not in sight that still have tiles.
std::vector<int> drawFaceCounts(const PlayState& start, const Sight& sight, int dealTiles, SampleRandom& random) {
    std::vector<int> count(sight.faceIds, 0);
    int unknown = 0;
    for (FaceId f : start.face) {
        if (f == kUnknown) ++unknown;
        else ++count[f];
    }
    for (FaceId f : sight.held) ++count[f];
    // Each face in sight keeps at least the even count it shows; what the unknown tiles hold
    // beyond that comes in pairs: the second pair of a face in sight with two or fewer shown,
    // or one or two pairs of a face not in sight.
    const std::size_t faces = std::max(static_cast<std::size_t>((dealTiles + 3) / 4), sight.faceIds);
    std::vector<FaceId> options;
    int spare = unknown;
    for (std::size_t f = 0; f < sight.faceIds; ++f) {
        const int least = count[f] <= 2 ? 2 : 4;
        spare -= least - count[f];
        count[f] = least;
        if (least == 2) options.push_back(static_cast<FaceId>(f));
    }
    for (std::size_t f = sight.faceIds; f < faces; ++f) {
        options.push_back(static_cast<FaceId>(f));
        options.push_back(static_cast<FaceId>(f));
    }
    random.shuffle(options);
    count.resize(faces, 0);
    std::size_t pairs = static_cast<std::size_t>(std::max(spare, 0) / 2);
    for (std::size_t k = 0; k < std::min(pairs, options.size()); ++k) count[options[k]] += 2;
    // A reading with more unknown tiles than the deal leaves room for (a deal started before
    // the program saw it): the rest in faces of four.
    for (pairs -= std::min(pairs, options.size()); pairs > 0; pairs -= std::min<std::size_t>(pairs, 2)) {
        count.push_back(pairs >= 2 ? 4 : 2);
    }
    return count;
}

}  // namespace

std::optional<std::vector<FaceId>> sampleFaces(const PlayState& start, const Sight& sight, const Player& player,
                                               std::int32_t slots, int dealTiles, SampleRandom& random) {
    PlayState s = start;
    std::vector<FaceId>& faces = s.face;
    // What each face may still give to unknown tiles.
    std::vector<int> left = drawFaceCounts(start, sight, dealTiles, random);
    for (FaceId f : faces) {
        if (f != kUnknown) --left[f];
    }
    for (FaceId f : sight.held) --left[f];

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
    std::vector<FaceId> pairFaces;  // one entry per pair of unknown tiles a face can still take
    auto fits = [&](const Piece& a, const Piece& b) {
        if (a.face != kUnknown && b.face != kUnknown) return a.face == b.face;
        if (a.face == kUnknown && b.face == kUnknown) return !pairFaces.empty();
        return left[a.face == kUnknown ? b.face : a.face] > 0;
    };
    for (;;) {
        pieces = loose;
        for (Index t : s.freeTiles) pieces.push_back({faces[t], t, false});
        if (pieces.empty()) break;
        pairFaces.clear();
        for (std::size_t f = 0; f < left.size(); ++f) {
            for (int k = 0; k + 1 < left[f]; k += 2) pairFaces.push_back(static_cast<FaceId>(f));
        }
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
        const FaceId f = a.face != kUnknown   ? a.face
                         : b.face != kUnknown ? b.face
                                              : pairFaces[random.below(pairFaces.size())];
        for (const Piece& p : {a, b}) {
            if (p.tile != kNone && faces[p.tile] == kUnknown) {
                faces[p.tile] = f;
                --left[f];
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

    return std::move(faces);
}

}  // namespace planahead
