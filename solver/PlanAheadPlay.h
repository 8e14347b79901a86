#pragma once
// The plan-ahead mode's model of play: which board tiles hold which others, a board with its
// holding slots during play, and a greedy player that plays on from what such a board shows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "solver/Tile.h"

namespace planahead {

using Index = std::uint16_t;
using FaceId = std::uint16_t;
inline constexpr Index kNone = 0xFFFF;
inline constexpr FaceId kUnknown = 0xFFFF;

// One list of tiles per tile, packed into one array.
class TileLists {
public:
    void assign(const std::vector<std::vector<Index>>& lists);
    std::span<const Index> operator[](Index t) const {
        return {items_.data() + start_[t], items_.data() + start_[t + 1u]};
    }

private:
    std::vector<std::uint32_t> start_;
    std::vector<Index> items_;
};

// Which tiles of a board hold which others, from their positions and the covered marks. Held
// tiles are left out; tiles are numbered in board order. The board must be usable (Tile.h).
struct Layout {
    explicit Layout(const Board& board);
    std::size_t size() const { return boardIndex.size(); }

    std::vector<std::size_t> boardIndex;  // each tile's place in the board
    std::vector<std::int32_t> layer;
    TileLists under;     // the tiles that t lies on
    TileLists rightOf;   // the tiles whose left side t touches
    TileLists leftOf;    // the tiles whose right side t touches
    TileLists affected;  // the tiles whose opening (see Player) may change when t leaves
    // Per tile at the start: the tiles lying on it, and one where the reading saw it covered
    // with no tile of the board on it (an unseen tile that is never taken off, so the tile never
    // frees in play and its face, never in sight, is never read); the tiles touching its sides.
    std::vector<std::uint8_t> covers;
    std::vector<std::uint8_t> lefts;
    std::vector<std::uint8_t> rights;
};

struct Move {
    enum class Kind { Partner, Pair, Park };
    Kind kind = Kind::Pair;  // Partner: a matches a held tile; Park: a goes into a slot
    Index a = 0;
    Index b = 0;             // Pair only: a's partner, free, or freed by taking a
};

// A board with its slots during play. `face` holds every tile's face where one is known (a
// sampled completion knows all); the player reads only those the screen would show: faces of
// free, held and uncovered tiles.
struct PlayState {
    std::vector<std::uint8_t> present;
    std::vector<std::uint8_t> free;
    std::vector<std::uint8_t> covers;  // tiles lying on the tile
    std::vector<std::uint8_t> lefts;   // tiles touching its left side
    std::vector<std::uint8_t> rights;
    std::vector<FaceId> face;
    std::vector<Index> freeTiles;
    std::vector<FaceId> held;          // faces of the held tiles
    std::int32_t onBoard = 0;

    // The player's notes on what taking a tile off opens, renewed when a removal may change them.
    struct Opening {
        std::int16_t weight = 0;            // from the tiles it frees, the tiles under it, its height
        std::uint8_t freed = 0;             // tiles it frees
        std::uint8_t uncovered = 0;         // of them, tiles under it: their faces are not in sight
        std::uint8_t besideCount = 0;
        std::array<Index, 4> beside{};      // freed tiles beside it: their faces are in sight
    };
    std::vector<Opening> opening;
    std::vector<std::uint8_t> stale;
};

// Plays moves on a PlayState and plays a whole game on greedily: a held tile's partner first,
// else the pair that opens most (new pairs in sight, tiles freed, tiles uncovered, height),
// else parks the tile that opens most, never into the last slot when no move could follow.
class Player {
public:
    // Face ids of the states played stay below faceBound.
    Player(const Layout& layout, std::int32_t slots, std::size_t faceBound);

    // Every tile of the layout on the board, `free` telling which are free now.
    PlayState start(const std::vector<std::uint8_t>& free, const std::vector<FaceId>& faces,
                    const std::vector<FaceId>& held) const;

    void remove(PlayState& s, Index t) const;
    void play(PlayState& s, const Move& m) const;

    // Every move worth weighing, the player's own favourites first: partners of held tiles,
    // pairs (with a free slot) and parks of tiles that free something and show no partner.
    std::vector<Move> candidates(PlayState& s);
    // The player's move; nothing when no move is left.
    std::optional<Move> greedyMove(PlayState& s);
    // Plays on until the board and the slots are empty or no move is left; the tiles left.
    int playOut(PlayState& s);

private:
    void freeIfOpen(PlayState& s, Index u) const;
    void renew(PlayState& s, Index t) const;
    // Renews stale openings of free tiles, counts the faces in sight, weighs the free tiles and
    // finds the two of each face that open most.
    void survey(PlayState& s);
    // Free and held tiles showing face f, and whether a held one does, in this survey.
    int shown(FaceId f) const { return f < seen_.size() && seen_[f] == stamp_ ? count_[f] : 0; }
    bool isHeld(FaceId f) const { return held_[f] == stamp_; }
    Index besidePartner(const PlayState& s, Index a) const;
    // Whether parking t may pay: it frees a tile, and when it takes the last free slot, one of
    // those may be a held tile's partner (a tile it uncovers, or one in sight that matches).
    bool worthParking(const PlayState& s, Index t) const;

    const Layout& layout_;
    std::int32_t slots_;
    // Per face, valid where the stamp equals stamp_: counted, held, its best two free tiles.
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> seen_;
    std::vector<int> count_;
    std::vector<std::uint32_t> held_;
    std::vector<std::uint32_t> bucket_;
    std::vector<Index> best_;
    std::vector<Index> second_;
    std::vector<int> weight_;          // per tile, in this survey
};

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

Sight readSight(const Board& board, const Layout& layout);

// A completion of the unknown faces of `start` (Player::start of `sight`), drawn the way deals
// are made but backwards. First how many tiles of each face are still in play: the deal
// (dealTiles, four of each face) loses whole pairs, so a face counts 0, 2 or 4, at least as
// many as are in sight, and the unknown tiles take up what the faces in sight leave; which
// pairs are gone is drawn evenly among those the sight allows. Then the board is taken apart
// pair by pair, each pair two tiles free at that moment that can share a face within those
// counts (two unknown tiles draw a face that has two left), parking a tile in a free slot when
// no pair fits. Faces not in sight get ids from sight.faceIds on. Tiles that never free (an
// unseen tile lies on them) keep kUnknown: no play reads them. Nothing when it runs into a
// dead end.
std::optional<std::vector<FaceId>> sampleFaces(const PlayState& start, const Sight& sight, const Player& player,
                                               std::int32_t slots, int dealTiles, SampleRandom& random);

}  // namespace planahead
