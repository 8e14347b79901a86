/*
 * Checks the tile and board helpers on small hand-built boards: tile defaults and copies, position
 * identity, board copy and comparison, held counts, coordinate and size bounds, the neighbour
 * window, the pair-taking rules and the clicks for a pair. Tiles come from the fixture builders,
 * which start from a free, present tile on layer 0 and change only the fields named. Most tests
 * are tables of cases run in a loop, with each case's name streamed into the failure message so a
 * failing row can be found.
 */
#include <gtest/gtest.h>

#include "solver/Tile.h"
#include "tests/solver/SolverFixtures.h"

namespace {

// The test expects a default tile to be free and present with every other flag false, to sit at
// (-1, -1) on layer 0, and to have face '.'.
TEST(Tile, DefaultsAndCopy) {
    const Tile t;
    EXPECT_FALSE(t.matchable);
    EXPECT_FALSE(t.highlightMatch);
    EXPECT_FALSE(t.highlighted);
    EXPECT_FALSE(t.covered);
    EXPECT_FALSE(t.season);
    EXPECT_FALSE(t.flower);
    EXPECT_FALSE(t.held);
    EXPECT_FALSE(t.blockedRight);
    EXPECT_FALSE(t.blockedLeft);
    EXPECT_TRUE(t.free);
    EXPECT_TRUE(t.present);
    EXPECT_EQ(t.layer, 0);
    EXPECT_EQ(t.x, -1);
    EXPECT_EQ(t.y, -1);
    EXPECT_EQ(t.face, '.');

    Tile s;
    // The chained assignments flip every flag away from its default, so the copy check below shows
    // that each field is copied and not merely left at its default.
    s.matchable = s.highlightMatch = s.highlighted = s.covered = s.season = s.flower = true;
    s.held = s.blockedRight = s.blockedLeft = true;
    s.free = s.present = false;
    s.layer = 4;
    s.x = 11;
    s.y = 22;
    s.face = 'Q';
    const Tile c = s;
    EXPECT_TRUE(c.matchable && c.highlightMatch && c.highlighted && c.covered && c.season &&
                c.flower && c.held && c.blockedRight && c.blockedLeft);
    EXPECT_FALSE(c.free || c.present);
    EXPECT_EQ(c.layer, 4);
    EXPECT_EQ(c.position(), (Point{11, 22}));
    EXPECT_EQ(c.face, 'Q');
}

// sameTile looks only at x and y: b differs from a in face, layer, free and held and still counts
// as the same tile, while a one-step change of either coordinate makes them different.
TEST(Tile, PositionIdentityIgnoresEverythingButXAndY) {
    Tile a = tileAt(100, 50, 'A', 2);
    Tile b = makeTile({.x = 100, .y = 50, .face = 'B', .layer = 0, .free = false, .held = true});
    EXPECT_TRUE(sameTile(a, b));
    b.x = 101;
    EXPECT_FALSE(sameTile(a, b));
    b.x = 100;
    b.y = 49;
    EXPECT_FALSE(sameTile(a, b));
}

TEST(Board, CopyReplacesContentsAndKeepsOrder) {
    // The destination starts with four tiles and the source has three, so the size check shows
    // that copyBoard replaces the contents instead of overwriting only the front.
    const Board source{tileAt(1, 1, 'A'), heldTile(2, 2, 'B'), tileAt(3, 3, 'C', 1)};
    Board destination{tileAt(9, 9, 'Z'), tileAt(8, 8, 'Y'), tileAt(7, 7, 'X'), tileAt(6, 6, 'W')};
    copyBoard(destination, source);
    ASSERT_EQ(destination.size(), 3u);
    for (std::size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(destination[i].position(), source[i].position());
        EXPECT_EQ(destination[i].face, source[i].face);
        EXPECT_EQ(destination[i].held, source[i].held);
        EXPECT_EQ(destination[i].layer, source[i].layer);
    }
    // Copying a board onto itself must leave its three tiles in place, and copying an empty board
    // must empty the destination.
    copyBoard(destination, destination);
    EXPECT_EQ(destination.size(), 3u);
    copyBoard(destination, Board{});
    EXPECT_TRUE(destination.empty());
}

// sameBoard compares the boards index by index on face and y only; x, layer and every flag are
// ignored. For example, moving every tile 7 to the right and one layer up still compares equal,
// but changing y from 90 to 91 does not.
TEST(Board, SameBoardComparesFaceAndRowOnly) {
    const Board base{tileAt(100, 50, 'A'), tileAt(140, 50, 'B'), tileAt(100, 90, 'A', 1)};
    EXPECT_TRUE(sameBoard(Board{}, Board{}));
    EXPECT_TRUE(sameBoard(base, base));

    Board shifted = base;  // moved sideways, other layers and flags
    for (Tile& t : shifted) {
        t.x += 7;
        t.layer += 1;
        t.free = false;
        t.held = true;
        t.covered = true;
    }
    EXPECT_TRUE(sameBoard(base, shifted));

    Board otherFace = base;
    otherFace[1].face = 'C';
    EXPECT_FALSE(sameBoard(base, otherFace));

    Board otherRow = base;
    otherRow[2].y = 91;
    EXPECT_FALSE(sameBoard(base, otherRow));

    // Any difference in length fails in either argument order, which includes an empty board
    // against a non-empty one.
    Board shorter(base.begin(), base.end() - 1);
    EXPECT_FALSE(sameBoard(base, shorter));
    EXPECT_FALSE(sameBoard(shorter, base));
    EXPECT_FALSE(sameBoard(Board{}, base));

    // Swapping the first two tiles fails even though the same tiles are present, because tiles are
    // paired by index and not matched as a set.
    Board reordered{base[1], base[0], base[2]};
    EXPECT_FALSE(sameBoard(base, reordered));
}

TEST(Board, HeldCount) {
    EXPECT_EQ(heldCount(Board{}), 0);
    // Two of the three tiles are built with heldTile, so the count is 2; the unheld tile shares a
    // face with a held one and is still not counted.
    EXPECT_EQ(heldCount(Board{heldTile(1, 1, 'A'), tileAt(2, 2, 'A'), heldTile(3, 3, 'B')}), 2);
}

// usableBoard accepts x and y in [-kMaxCoordinate, kMaxCoordinate], layers in [0, kMaxLayer] and
// at most kMaxBoardTiles tiles.
TEST(Board, UsableBoardBounds) {
    struct Case {
        const char* name;
        Tile tile;
        bool usable;
    };
    const Case cases[] = {
        {"coordinates at the bounds", tileAt(-kMaxCoordinate, kMaxCoordinate, 'A'), true},
        {"x beyond", tileAt(kMaxCoordinate + 1, 0, 'A'), false},
        {"x below", tileAt(-kMaxCoordinate - 1, 0, 'A'), false},
        {"y beyond", tileAt(0, kMaxCoordinate + 1, 'A'), false},
        {"y below", tileAt(0, -kMaxCoordinate - 1, 'A'), false},
        {"the highest layer", tileAt(0, 0, 'A', kMaxLayer), true},
        {"a layer above it", tileAt(0, 0, 'A', kMaxLayer + 1), false},
        {"a layer below 0", tileAt(0, 0, 'A', -1), false},
    };
    for (const Case& c : cases) {
        // Every case pairs an in-range tile at (10, 10) with the case's tile, so the result
        // depends only on the case's tile.
        EXPECT_EQ(usableBoard(Board{tileAt(10, 10, 'B'), c.tile}), c.usable) << c.name;
    }
    EXPECT_TRUE(usableBoard(Board{}));
    // Default tiles sit at (-1, -1) on layer 0, which is within bounds, so these two boards differ
    // only in the tile count.
    EXPECT_TRUE(usableBoard(Board(kMaxBoardTiles)));
    EXPECT_FALSE(usableBoard(Board(kMaxBoardTiles + 1)));
}

struct NeighbourCase {
    const char* name;
    std::int32_t ax, ay, alayer;
    std::int32_t bx, by, blayer;
    bool expected;
};

// The test expects isNeighbour to hold only for tiles on the same row and the same layer whose x
// values lie 39 to 43 apart in either direction. Distances of 38, 44 and zero, a one-row offset,
// and different layers all fail.
TEST(Board, IsNeighbourBounds) {
    const NeighbourCase cases[] = {
        {"38 apart", 100, 50, 0, 138, 50, 0, false},
        {"39 apart", 100, 50, 0, 139, 50, 0, true},
        {"40 apart", 100, 50, 0, 140, 50, 0, true},
        {"43 apart", 100, 50, 0, 143, 50, 0, true},
        {"44 apart", 100, 50, 0, 144, 50, 0, false},
        {"40 to the left", 140, 50, 0, 100, 50, 0, true},
        {"44 to the left", 144, 50, 0, 100, 50, 0, false},
        {"39 to the left", 139, 50, 0, 100, 50, 0, true},
        {"same point", 100, 50, 0, 100, 50, 0, false},
        {"one row lower", 100, 50, 0, 140, 51, 0, false},
        {"straight below", 100, 50, 0, 100, 90, 0, false},
        {"other layer", 100, 50, 1, 140, 50, 0, false},
        {"upper layer both", 100, 50, 3, 140, 50, 3, true},
        {"overflowing distance", -2000000000, 50, 0, 2000000000, 50, 0, false},
    };
    for (const auto& c : cases) {
        const Tile a = tileAt(c.ax, c.ay, 'A', c.alayer);
        const Tile b = tileAt(c.bx, c.by, 'A', c.blayer);
        EXPECT_EQ(isNeighbour(a, b), c.expected) << c.name;
    }
}

// TileFields has no present field, so firstAbsent and secondAbsent are applied to the built tiles
// in the loop.
struct TakeCase {
    const char* name;
    TileFields first;
    TileFields second;
    std::int32_t freeSlots;
    bool expected;
    bool firstAbsent = false;
    bool secondAbsent = false;
};

// The cases show the pair rules: both tiles are present and have the same non-'.' face, they sit
// at different positions, and at most one of them is held. When the first tile is not held, at
// least one free slot is needed; when it is held, the slot count does not matter, even at -1. The
// second tile must be free, or else be blocked only by the first: on the same layer, not covered,
// and 39 to 43 to its right.
TEST(Board, CanTakeChecks) {
    const TileFields a{.x = 100, .y = 50, .face = 'A'};
    const TileFields farA{.x = 300, .y = 150, .face = 'A'};
    // Each call returns a changed copy of the base fields, so a case differs from a or farA in
    // just the one field its lambda sets.
    auto with = [](TileFields s, auto change) {
        change(s);
        return s;
    };
    const TakeCase cases[] = {
        {"two free tiles of one face", a, farA, 1, true},
        {"no free slot, first on the board", a, farA, 0, false},
        {"fewer slots than held tiles", a, farA, -1, false},
        {"no free slot, first held", with(a, [](TileFields& s) { s.held = true; }), farA, 0, true},
        {"first held, negative free slots", with(a, [](TileFields& s) { s.held = true; }), farA, -1,
         true},
        {"first without face", with(a, [](TileFields& s) { s.face = '.'; }), farA, 1, false},
        {"neither has a face", with(a, [](TileFields& s) { s.face = '.'; }),
         with(farA, [](TileFields& s) { s.face = '.'; }), 1, false},
        {"second without face", a, with(farA, [](TileFields& s) { s.face = '.'; }), 1, false},
        {"both held", with(a, [](TileFields& s) { s.held = true; }),
         with(farA, [](TileFields& s) { s.held = true; }), 2, false},
        {"second held", a, with(farA, [](TileFields& s) { s.held = true; }), 1, true},
        {"same position", a, with(a, [](TileFields& s) { s.layer = 1; }), 1, false},
        {"first not present", a, farA, 1, false, true, false},
        {"second not present", a, farA, 1, false, false, true},
        {"first not free", with(a, [](TileFields& s) { s.free = false; }), farA, 1, false},
        {"second not free, far away", a, with(farA, [](TileFields& s) { s.free = false; }), 1,
         false},
        {"second blocked only by first, 40 apart", a,
         {.x = 140, .y = 50, .face = 'A', .free = false}, 1, true},
        {"second blocked, 38 apart", a, {.x = 138, .y = 50, .face = 'A', .free = false}, 1, false},
        {"second blocked, 44 apart", a, {.x = 144, .y = 50, .face = 'A', .free = false}, 1, false},
        {"second blocked and covered, 40 apart", a,
         {.x = 140, .y = 50, .face = 'A', .free = false, .covered = true}, 1, false},
        {"second blocked on another layer", a,
         {.x = 140, .y = 50, .face = 'A', .layer = 1, .free = false}, 1, false},
        {"different faces", a, with(farA, [](TileFields& s) { s.face = 'B'; }), 1, false},
    };
    for (const auto& c : cases) {
        Tile first = makeTile(c.first);
        Tile second = makeTile(c.second);
        // The absence flags are set after makeTile because makeTile leaves present at its default
        // of true.
        first.present = !c.firstAbsent;
        second.present = !c.secondAbsent;
        EXPECT_EQ(canTake(first, second, c.freeSlots), c.expected) << c.name;
    }
}

// For two board tiles, pairClicks returns their positions in order. A held tile is never clicked:
// the board tile's position comes first, and the second click is (-1, -1) whichever argument is
// held.
TEST(Board, PairClicksNeverClickAHeldTile) {
    const Tile a = tileAt(100, 50, 'A');
    const Tile b = tileAt(300, 150, 'A');
    const Tile h = heldTile(500, 600, 'A');

    PairClicks both = pairClicks(a, b);
    EXPECT_EQ(both.first, (Point{100, 50}));
    EXPECT_EQ(both.second, (Point{300, 150}));

    PairClicks heldFirst = pairClicks(h, b);
    EXPECT_EQ(heldFirst.first, (Point{300, 150}));
    EXPECT_EQ(heldFirst.second, (Point{-1, -1}));

    PairClicks heldSecond = pairClicks(a, h);
    EXPECT_EQ(heldSecond.first, (Point{100, 50}));
    EXPECT_EQ(heldSecond.second, (Point{-1, -1}));
}

// A held tile paired with a board tile needs only one click, on the board tile. With zero free
// slots, only the order that puts the held tile first is accepted.
TEST(Board, HeldTileOpensPairsByFreeSlots) {
    const Tile held = heldTile(500, 600, 'A');
    const Tile board = tileAt(100, 50, 'A');
    // Two slots, one held: one free slot, both orders take the pair with one click on the board tile.
    EXPECT_TRUE(canTake(held, board, 1));
    EXPECT_TRUE(canTake(board, held, 1));
    EXPECT_EQ(pairClicks(held, board).first, board.position());
    EXPECT_EQ(pairClicks(board, held).first, board.position());
    EXPECT_EQ(pairClicks(board, held).second, (Point{-1, -1}));
    // One slot, one held: only the held tile opens.
    EXPECT_TRUE(canTake(held, board, 0));
    EXPECT_FALSE(canTake(board, held, 0));
}

}  // namespace
