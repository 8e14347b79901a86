// The plan-ahead mode: hand-made boards played by the game's rules, and the stand-in's deals
// read as the mode's reading gives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "solver/PlanAhead.h"
#include "solver/PlanAheadPlay.h"
#include "tests/solver/SolverFixtures.h"
#include "tools/StandInReading.h"

namespace {

constexpr Point kNone{-1, -1};

// A hand-made board with the stand-in's rules: a click on a free tile pairs it with a held tile of
// the same face, or else puts it into a free slot; any other click changes nothing.
class HandGame {
public:
    struct Place {
        int column;
        int row;
        int layer;
        int face;
    };

    HandGame(const std::vector<Place>& places, int slots) : slots_(slots) {
        for (const Place& p : places) {
            Tile t;
            t.x = 100 + 40 * p.column + 12 * p.layer;  // a tile one layer up lies straight above
            t.y = 100 + 44 * p.row + 13 * p.layer;
            t.layer = p.layer;
            tiles_.push_back({t, p.face});
        }
    }

    // The board as the plan-ahead mode's reading gives it.
    Board reading() const {
        Board board;
        std::vector<int> faces;
        for (std::size_t k = 0; k < held_.size(); ++k) {
            Tile t;
            t.x = 500 + 65 * static_cast<int>(k);
            t.y = 700;
            t.held = true;
            board.push_back(t);
            faces.push_back(held_[k]);
        }
        for (const Live& live : tiles_) {
            Tile t = live.tile;
            for (const Live& other : tiles_) {
                if (sameTile(other.tile, t)) continue;
                t.covered |= liesOn(other.tile, t);
                t.blockedLeft |= touchesLeftSide(other.tile, t);
                t.blockedRight |= touchesRightSide(other.tile, t);
            }
            t.free = !t.covered && !(t.blockedLeft && t.blockedRight);
            board.push_back(t);
            faces.push_back(live.face);
        }
        codeFaces(board, faces, true);
        return board;
    }

    // False when the click hits no free tile or changes nothing.
    bool click(Point p) {
        const Board now = reading();
        const auto hit = std::find_if(now.begin(), now.end(), [&](const Tile& t) { return !t.held && t.position() == p; });
        if (hit == now.end() || !hit->free) return false;
        const auto live = std::find_if(tiles_.begin(), tiles_.end(), [&](const Live& l) { return l.tile.position() == p; });
        const int face = live->face;
        tiles_.erase(live);
        const auto partner = std::find(held_.begin(), held_.end(), face);
        if (partner != held_.end()) {
            held_.erase(partner);
        } else {
            held_.push_back(face);
        }
        return true;
    }

    // Plays the mode's moves until the game is cleared or the mode has none; false when a click
    // of a move hit no free tile or would not fit the slots.
    bool playOut(std::string& log) {
        while (!cleared()) {
            const PairClicks move = planAheadMove(reading(), slots_);
            if (move.first == kNone) return true;
            for (const Point p : {move.first, move.second}) {
                if (p == kNone) continue;
                log += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
                const bool fits = static_cast<int>(held_.size()) < slots_ || isPartnerOfHeld(p);
                if (!fits || !click(p)) return false;
            }
        }
        return true;
    }

    bool cleared() const { return tiles_.empty() && held_.empty(); }
    int left() const { return static_cast<int>(tiles_.size() + held_.size()); }

private:
    struct Live {
        Tile tile;
        int face;
    };

    bool isPartnerOfHeld(Point p) const {
        for (const Live& l : tiles_) {
            if (l.tile.position() == p) return std::find(held_.begin(), held_.end(), l.face) != held_.end();
        }
        return false;
    }

    std::vector<Live> tiles_;
    std::vector<int> held_;
    int slots_;
};

using Places = std::vector<HandGame::Place>;

// A row of tiles on layer 0 with the given faces, from column 0.
Places row(std::initializer_list<int> faces, int row = 0) {
    Places places;
    int column = 0;
    for (int face : faces) places.push_back({column++, row, 0, face});
    return places;
}

Places join(Places a, const Places& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PlanAhead, PlaysKnownWinningFinishes) {
    struct Case {
        const char* name;
        Places places;
        int slots;
    };
    const Case cases[] = {
        // Ends A and B have no partner in reach: one of them must wait in a slot.
        {"two slots: a parked end opens the row", row({1, 2, 1, 2}), 2},
        // Two tiles wait in slots until the pair in the middle is free.
        {"three slots: two parked, then the middle pair", row({1, 2, 3, 3, 2, 1}), 3},
        // Each end's partner lies beside it: taking the end frees the partner.
        {"one slot: partners beside the ends", row({1, 1, 2, 2}), 1},
        // The only pair lies on top of the tile whose partner waits alone in another row.
        {"one slot: a pair uncovers a tile", join(join(row({4, 5}), Places{{0, 0, 1, 5}}), row({4}, 2)), 1},
        // Two lone A's: paired with each other they leave the row A B A B, which one slot
        // cannot open; one of them must go with the A at the row's end.
        {"one slot: the row's end goes first", join(row({1, 2, 1, 2}), join(row({1}, 2), row({1}, 4))), 1},
    };
    for (const Case& c : cases) {
        HandGame game(c.places, c.slots);
        std::string log;
        EXPECT_TRUE(game.playOut(log)) << c.name << ":" << log;
        EXPECT_TRUE(game.cleared()) << c.name << ": " << game.left() << " tiles left after" << log;
    }
}

TEST(PlanAhead, NeverFillsTheLastSlotWhenNoMoveWouldFollow) {
    // Three tiles of three faces, none lying on or beside another, and tiles held in the slots
    // whose faces are not on the board: parking would open nothing.
    const Places apart{{0, 0, 0, 1}, {3, 0, 0, 2}, {6, 0, 0, 3}};
    struct Case {
        const char* name;
        int slots;
        int held;
    };
    const Case cases[] = {
        {"one slot, empty", 1, 0},
        {"two slots, one held", 2, 1},
        {"three slots, two held", 3, 2},
        {"three slots, one held: a free slot stays, parking still opens nothing", 3, 1},
    };
    for (const Case& c : cases) {
        Places places = apart;
        for (int k = 0; k < c.held; ++k) places.push_back({10 + k, 3, 0, 10 + k});
        HandGame game(places, c.slots);
        for (int k = 0; k < c.held; ++k) ASSERT_TRUE(game.click({100 + 40 * (10 + k), 100 + 44 * 3})) << c.name;
        EXPECT_EQ(planAheadMove(game.reading(), c.slots).first, kNone) << c.name;
    }

    // One slot and a row A B C: parking an end frees B, whose face is in sight and matches no
    // parked tile, so the slot would stay full for good.
    EXPECT_EQ(planAheadMove(HandGame(row({1, 2, 3}), 1).reading(), 1).first, kNone);

    // The same with a fourth tile lying on the first: parking it opens the tile under it, the
    // only chance left, so the last slot is filled with it.
    HandGame game(join(apart, Places{{0, 0, 1, 4}}), 1);
    const PairClicks move = planAheadMove(game.reading(), 1);
    EXPECT_EQ(move.first, (Point{112, 113}));
    EXPECT_EQ(move.second, kNone);
}

TEST(PlanAhead, TileReadCoveredWithNoTileOnItNeverFrees) {
    // The reading marks a tile covered from its pixels when no tile was read on it. Taking its
    // neighbour leaves it with nothing on it and one side open, yet its face was never in sight.
    const Tile hidden = makeTile({.x = 140, .y = 100, .free = false, .covered = true});
    struct Case {
        const char* name;
        Board board;
        PairClicks move;
    };
    const Case cases[] = {
        // Parking the lone A would open nothing that could be seen.
        {"a lone free tile beside it", {tileAt(100, 100, 'A'), hidden}, {kNone, kNone}},
        {"a pair apart and a lone tile beside it",
         {tileAt(100, 100, 'A'), hidden, tileAt(300, 100, 'B'), tileAt(400, 100, 'C'), tileAt(500, 100, 'B')},
         {{300, 100}, {500, 100}}},
    };
    for (const Case& c : cases) {
        for (int slots = 1; slots <= 3; ++slots) {
            const PairClicks move = planAheadMove(c.board, slots);
            EXPECT_EQ(move.first, c.move.first) << c.name << ", " << slots << " slots";
            EXPECT_EQ(move.second, c.move.second) << c.name << ", " << slots << " slots";
        }
    }
}

// Stand-in deals played by the mode from the mode's reading: every click lands on a tile that
// is free at that moment and changes the game, and every deal ends, cleared or out of moves.
// Small layouts are played whole; the big one for its first moves.
TEST(PlanAhead, ClicksOnlyFreeTilesOnStandInDeals) {
    constexpr Point kOrigin{25, 605};
    struct Case {
        orchal::LayoutKind layout;
        int deals;
        int moves;
    };
    const Case cases[] = {{orchal::LayoutKind::Small, 6, 100}, {orchal::LayoutKind::Pyramid, 1, 12}};
    int cleared = 0;
    int played = 0;
    for (const Case& c : cases) {
        for (int slots = 1; slots <= 3; ++slots) {
            for (int d = 0; d < c.deals; ++d) {
                orchal::GameConfig config;
                config.layout = c.layout;
                config.seed = static_cast<std::uint32_t>(40 + d);
                config.slots = slots;
                config.seasonInfo = false;
                orchal::Game game(config);
                const std::string what = std::string(orchal::layoutName(c.layout)) + " seed " +
                                         std::to_string(config.seed) + ", " + std::to_string(slots) + " slots";
                for (int m = 0; m < c.moves && !game.won(); ++m) {
                    const PairClicks move = planAheadMove(standInReading(game, kOrigin, true), slots);
                    if (move.first == kNone) break;
                    for (const Point p : {move.first, move.second}) {
                        if (p == kNone) continue;
                        int tile = -1;
                        for (std::size_t i = 0; i < game.tiles().size(); ++i) {
                            const auto& t = game.tiles()[i];
                            if (t.onBoard && orchal::placeGeometry(t.place, kOrigin).reference == p) tile = static_cast<int>(i);
                        }
                        ASSERT_GE(tile, 0) << what << ": no tile at the click";
                        ASSERT_TRUE(game.isFree(tile)) << what << ": tile " << tile << " is not free";
                        ASSERT_FALSE(game.clickTile(tile).empty()) << what << ": the click on tile " << tile << " changed nothing";
                    }
                }
                if (c.layout == orchal::LayoutKind::Small) {
                    ++played;
                    cleared += game.won() ? 1 : 0;
                }
            }
        }
    }
    std::printf("small deals cleared: %d of %d\n", cleared, played);
}

TEST(PlanAhead, OutOfTimeTheBestMoveSoFarIsTheAnswer) {
    // With its time already up the search weighs nothing: the answer is the player's favourite,
    // a pair of free tiles, where the whole search of these openings chooses otherwise.
    constexpr Point kOrigin{25, 605};
    const PlanAheadLimits timeUp{0, std::chrono::steady_clock::time_point::min()};
    for (std::uint32_t seed : {1000u, 1003u}) {
        orchal::GameConfig config;
        config.seed = seed;
        config.slots = 1;
        const Board board = standInReading(orchal::Game(config), kOrigin, true);
        const PairClicks cut = planAheadMove(board, 1, timeUp);
        const PairClicks whole = planAheadMove(board, 1);
        EXPECT_FALSE(cut == whole) << "seed " << seed;
        for (const Point p : {cut.first, cut.second}) {
            const auto tile = std::find_if(board.begin(), board.end(), [&](const Tile& t) { return t.position() == p; });
            ASSERT_NE(tile, board.end()) << "seed " << seed;
            EXPECT_TRUE(tile->free) << "seed " << seed;
        }
        EXPECT_EQ(planAheadMove(board, 1, timeUp), cut) << "seed " << seed;
    }
}

TEST(PlanAhead, SameBoardSameMove) {
    constexpr Point kOrigin{25, 605};
    std::vector<Board> boards;
    for (std::uint32_t seed : {1000u, 1001u}) {
        orchal::GameConfig config;
        config.seed = seed;
        orchal::Game game(config);
        boards.push_back(standInReading(game, kOrigin, true));
        // A position further on: the solution's first ten pairs taken.
        for (int k = 0; k < 10; ++k) {
            game.clickTile(game.solution()[static_cast<std::size_t>(k)].first);
            game.clickTile(game.solution()[static_cast<std::size_t>(k)].second);
        }
        boards.push_back(standInReading(game, kOrigin, true));
    }
    for (int slots = 1; slots <= 3; ++slots) {
        std::vector<PairClicks> first;
        for (const Board& board : boards) first.push_back(planAheadMove(board, slots));
        // Again in the opposite order, so that no call can lean on an earlier one.
        for (std::size_t i = boards.size(); i-- > 0;) {
            const PairClicks again = planAheadMove(boards[i], slots);
            ASSERT_NE(first[i].first, kNone) << "board " << i << ", " << slots << " slots";
            EXPECT_EQ(again.first, first[i].first) << "board " << i << ", " << slots << " slots";
            EXPECT_EQ(again.second, first[i].second) << "board " << i << ", " << slots << " slots";
        }
    }
}

// The completions of the hidden faces keep the deal's make-up: four tiles of each face, less
// whole pairs taken, and no more faces than the deal has. A full board leaves no choice but
// four of each; further on, a face may have lost a pair.
TEST(PlanAhead, CompletionsKeepTheDealsTilesPerFace) {
    constexpr Point kOrigin{25, 605};
    struct Case {
        orchal::LayoutKind layout;
        std::uint32_t seed;
        int pairsTaken;
    };
    const Case cases[] = {{orchal::LayoutKind::Pyramid, 1000, 0}, {orchal::LayoutKind::Pyramid, 1001, 0},
                          {orchal::LayoutKind::Pyramid, 1000, 12}, {orchal::LayoutKind::Pyramid, 1001, 30},
                          {orchal::LayoutKind::Small, 40, 0}, {orchal::LayoutKind::Small, 41, 3}};
    for (const Case& c : cases) {
        orchal::GameConfig config;
        config.layout = c.layout;
        config.seed = c.seed;
        config.slots = 1;
        orchal::Game game(config);
        const int dealTiles = static_cast<int>(game.tiles().size());
        for (int k = 0; k < c.pairsTaken; ++k) {
            game.clickTile(game.solution()[static_cast<std::size_t>(k)].first);
            game.clickTile(game.solution()[static_cast<std::size_t>(k)].second);
        }
        const std::string what = std::string(orchal::layoutName(c.layout)) + " seed " + std::to_string(c.seed) +
                                 ", " + std::to_string(c.pairsTaken) + " pairs taken";
        const Board board = standInReading(game, kOrigin, true);
        const planahead::Layout layout(board);
        const planahead::Sight sight = planahead::readSight(board, layout);
        planahead::Player player(layout, 1, sight.faceIds + static_cast<std::size_t>(dealTiles) + layout.size());
        const planahead::PlayState start = player.start(sight.free, sight.face, sight.held);
        planahead::SampleRandom random(7);
        int sampled = 0;
        for (int attempt = 0; attempt < 40; ++attempt) {
            const auto faces = planahead::sampleFaces(start, sight, player, 1, dealTiles, random);
            if (!faces) continue;
            ++sampled;
            std::vector<int> count(sight.faceIds + static_cast<std::size_t>(dealTiles) + layout.size(), 0);
            for (std::size_t t = 0; t < faces->size(); ++t) {
                ASSERT_NE((*faces)[t], planahead::kUnknown) << what << ": tile " << t << " has no face";
                // Every face in sight stays where it was seen.
                if (start.face[t] != planahead::kUnknown) {
                    ASSERT_EQ((*faces)[t], start.face[t]) << what;
                }
                ++count[(*faces)[t]];
            }
            for (planahead::FaceId f : sight.held) ++count[f];
            int faceCount = 0;
            for (std::size_t f = 0; f < count.size(); ++f) {
                if (count[f] == 0) continue;
                ++faceCount;
                if (c.pairsTaken == 0) {
                    EXPECT_EQ(count[f], 4) << what << ": face " << f;
                } else {
                    EXPECT_TRUE(count[f] == 2 || count[f] == 4) << what << ": face " << f << " has " << count[f];
                }
            }
            EXPECT_LE(faceCount, dealTiles / 4) << what;
        }
        EXPECT_GE(sampled, 20) << what;
    }
}

}  // namespace
