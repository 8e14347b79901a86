// The stand-in's drawing against the recognition constants: tile edges at the layer table's rows,
// faces distinct under the loose comparison, hint marks, dimming, hit-testing and ground truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

#include "imaging/SubImageSearch.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"

namespace orchal {
namespace {

bool within(Bgr p, int r, int g, int b, int t) {
    return std::abs(p.red - r) <= t && std::abs(p.green - g) <= t && std::abs(p.blue - b) <= t;
}

PixelBitmap crop(const PixelBitmap& src, const Region& rc) {
    PixelBitmap out(rc.width(), rc.height());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (src.contains(rc.left + x, rc.top + y)) out.set(x, y, src.at(rc.left + x, rc.top + y));
    return out;
}

// The board reading's edge scan and layer table, written out from the recognition constants:
// a run of edge-face pixels (within 5 of 230, 229, 207) with at least 20 non-edge pixels above,
// ended by a non-edge pixel, is a tile at (end - 5, row + 5).
int layerForOffset(int d) {
    static const std::vector<std::vector<int>> rows = {
        {17, 39, 61, 83, 106, 128, 150, 172, 195, 217, 239, 261, 283, 306, 328, 350, 372, 395, 417},
        {8, 30, 52, 75, 97, 119, 141, 163, 186, 208, 230, 252, 275, 297, 319, 341, 363, 386, 408},
        {21, 43, 57, 66, 88, 110, 132, 155, 177, 199, 221, 243, 266, 288, 310, 332, 355, 377},
        {123, 168, 301},
        {115}};
    for (std::size_t l = 0; l < rows.size(); ++l)
        if (std::find(rows[l].begin(), rows[l].end(), d) != rows[l].end()) return static_cast<int>(l) + 1;
    return 0;
}

std::set<std::tuple<int, int, int>> scanEdges(const PixelBitmap& screen, const Region& rc) {
    std::set<std::tuple<int, int, int>> found;
    const PixelBitmap cap = crop(screen, rc);
    auto edge = [&](int x, int y) { return within(cap.at(x, y), 230, 229, 207, 5); };
    for (int r = 1; r < cap.height(); ++r) {
        int run = 0;
        for (int p = 2; p < cap.width(); ++p) {
            if (edge(p, r)) {
                if (!edge(p, r - 1)) ++run;
            } else {
                if (run >= 20) found.insert({rc.left + p - 5, rc.top + r + 5, layerForOffset(r + 5)});
                run = 0;
            }
        }
    }
    return found;
}

Region boardRegion(Point o) { return {o.x - 13, o.y - 566, o.x + 762, o.y - 94}; }

std::vector<std::pair<Game, RenderOptions>> boardStates() {
    std::vector<std::pair<Game, RenderOptions>> states;
    const Point origins[] = {{25, 605}, {31, 611}, {140, 700}};
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        GameConfig c;
        c.seed = seed;
        c.slots = 1 + static_cast<int>(seed % 3);
        Game g(c);
        // Play part of the deal's solution so that stacks and gaps of every kind appear.
        const std::size_t steps = seed * 9 % 60;
        for (std::size_t k = 0; k < steps && k < g.solution().size(); ++k) {
            g.clickTile(g.solution()[k].first);
            g.clickTile(g.solution()[k].second);
            if (g.dialog() == Dialog::Info) g.press({Target::DialogYes});
        }
        if (seed % 2 == 0 && g.slotCount() > 0) g.clickTile(g.solution()[steps].first);
        RenderOptions o;
        o.width = 960;
        o.height = 760;
        o.origin = origins[seed % 3];
        states.emplace_back(g, o);
    }
    return states;
}

TEST(OrchalRender, EveryBoardTileHasItsTopEdgeAtItsReferencePointAndLayer) {
    for (const auto& [game, options] : boardStates()) {
        const PixelBitmap screen = renderScreen(game, options);
        const GroundTruth gt = makeGroundTruth(game, options);
        ASSERT_EQ(gt.variant, 3);
        std::set<std::tuple<int, int, int>> expected;
        for (const TileTruth& t : gt.tiles) {
            EXPECT_GE(t.layer, 1);
            expected.insert({t.reference.x, t.reference.y, t.layer});
        }
        EXPECT_EQ(scanEdges(screen, boardRegion(options.origin)), expected) << "seed origin " << options.origin.x;
        // Held tiles: exactly one edge inside each occupied slot region.
        for (const TileTruth& h : gt.held) {
            const Point o = options.origin;
            Region slot;
            if (game.slotCount() == 3) slot = {o.x + 275 + 65 * h.slot, o.y - 87, o.x + 332 + 65 * h.slot, o.y - 68};
            else if (game.slotCount() == 2) slot = {o.x + 308 + 65 * h.slot, o.y - 87, o.x + 367 + 65 * h.slot, o.y - 65};
            else slot = {o.x + 335, o.y - 87, o.x + 396, o.y - 62};
            const auto edges = scanEdges(screen, slot);
            ASSERT_EQ(edges.size(), 1u);
            EXPECT_EQ(std::get<0>(*edges.begin()), h.reference.x);
            EXPECT_EQ(std::get<1>(*edges.begin()), h.reference.y);
        }
    }
}

TEST(OrchalRender, TheScreenMovesWithTheOrigin) {
    GameConfig c;
    c.seed = 12;
    const Game g(c);
    RenderOptions a;
    a.width = 900;
    a.height = 700;
    RenderOptions b = a;
    b.origin = {a.origin.x + 37, a.origin.y + 23};
    const PixelBitmap sa = renderScreen(g, a);
    const PixelBitmap sb = renderScreen(g, b);
    const Region game{a.origin.x - 20, a.origin.y - 575, a.origin.x + 770, a.origin.y + 28};
    int diff = 0;
    for (int y = game.top; y <= game.bottom; ++y)
        for (int x = game.left; x <= game.right; ++x) diff += sa.at(x, y) == sb.at(x + 37, y + 23) ? 0 : 1;
    EXPECT_EQ(diff, 0);
}

// Loose comparison of the tile identification: inner image (18 x 23) of one tile inside the outer
// image (22 x 27) of another at 25 offsets, tolerance 85; fewest mismatching pixels.
int fewestMismatches(const PixelBitmap& outer, const PixelBitmap& inner) {
    int best = 1 << 30;
    for (int oy = 0; oy <= 4; ++oy)
        for (int ox = 0; ox <= 4; ++ox) {
            int m = 0;
            for (int y = 0; y < inner.height(); ++y)
                for (int x = 0; x < inner.width(); ++x) {
                    const Bgr p = outer.at(x + ox, y + oy);
                    const Bgr q = inner.at(x, y);
                    if (std::abs(p.red - q.red) > 85 || std::abs(p.green - q.green) > 85 || std::abs(p.blue - q.blue) > 85) ++m;
                }
            best = std::min(best, m);
        }
    return best;
}

TEST(OrchalRender, AllFacePairsDifferUnderTheLooseComparison) {
    // Two tiles of every face side by side on the board background; images cut at the reference.
    std::vector<PixelBitmap> outer(kFaceCount), inner(kFaceCount);
    for (int f = 0; f < kFaceCount; ++f) {
        PixelBitmap bmp(80, 60, Bgr{90, 80, 30});
        drawTile(bmp, {10, 10}, f);
        const Point ref{10 + 28, 10 + 5};
        outer[static_cast<std::size_t>(f)] = crop(bmp, {ref.x - 23, ref.y - 2, ref.x - 2, ref.y + 24});
        inner[static_cast<std::size_t>(f)] = crop(bmp, {ref.x - 21, ref.y, ref.x - 4, ref.y + 22});
        ASSERT_EQ(inner[static_cast<std::size_t>(f)].width() * inner[static_cast<std::size_t>(f)].height(), 414);
    }
    int pairs = 0;
    int fewest = 1 << 30;
    for (int i = 0; i < kFaceCount; ++i) {
        Point c;
        EXPECT_TRUE(FindSubImage(outer[static_cast<std::size_t>(i)], inner[static_cast<std::size_t>(i)], 85, 8, c));
        for (int j = 0; j < kFaceCount; ++j) {
            if (i == j) continue;
            const int m = fewestMismatches(outer[static_cast<std::size_t>(i)], inner[static_cast<std::size_t>(j)]);
            fewest = std::min(fewest, m);
            EXPECT_GE(m, 44) << "faces " << i << " and " << j;
            EXPECT_FALSE(FindSubImage(outer[static_cast<std::size_t>(i)], inner[static_cast<std::size_t>(j)], 85, 8, c))
                << "faces " << i << " and " << j;
            if (i < j) ++pairs;
        }
    }
    EXPECT_EQ(pairs, 630);
    EXPECT_GE(fewest, 64);
}

TEST(OrchalRender, HintMarksAreGreenPatchesOnTheMarkedTiles) {
    GameConfig c;
    c.seed = 17;
    Game g(c);
    RenderOptions o;
    const PixelBitmap before = renderScreen(g, o);
    g.press({Target::Hint});
    ASSERT_EQ(g.hintTiles().size(), 2u);
    const PixelBitmap screen = renderScreen(g, o);
    const GroundTruth gt = makeGroundTruth(g, o);
    ASSERT_EQ(gt.hintMarks.size(), 2u);
    int green = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) green += within(screen.at(x, y), 132, 195, 71, 5) ? 1 : 0;
    // Two patches of top band plus right band; a top-edge row of another tile may cross one.
    EXPECT_LE(green, 2 * (2 * 40 + 4 * 21));
    EXPECT_GE(green, 2 * (2 * 40 + 4 * 21) - 2 * 33);
    for (std::size_t k = 0; k < 2; ++k) {
        const Point m = gt.hintMarks[k];
        EXPECT_TRUE(within(screen.at(m.x, m.y - 11), 132, 195, 71, 0));
        const Hit hit = hitTest(g, o, m);
        EXPECT_EQ(hit.target, Target::Tile);
        EXPECT_EQ(hit.tile, g.hintTiles()[k]);
    }
    // No green anywhere without a hint.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) ASSERT_FALSE(within(before.at(x, y), 132, 195, 71, 5));
}

TEST(OrchalRender, ClicksHitTheTopmostTileAndTheButtons) {
    GameConfig c;
    c.seed = 2;
    c.slots = 3;
    Game g(c);
    const RenderOptions o;
    const GroundTruth gt = makeGroundTruth(g, o);
    for (const TileTruth& t : gt.tiles) {
        // Where the action player clicks: 3 to 5 pixels right of and below the reference point.
        const Hit hit = hitTest(g, o, {t.reference.x + 4, t.reference.y + 4});
        ASSERT_EQ(hit.target, Target::Tile);
        // Either the tile itself or a higher tile drawn over that point.
        EXPECT_TRUE(hit.tile == t.index || g.tiles()[static_cast<std::size_t>(hit.tile)].place.layer > t.layer);
        if (t.free) {
            EXPECT_EQ(hit.tile, t.index);
        }
    }
    // Every button's hot-spot region is covered by the button: corners and centre hit it.
    struct Case {
        int position;
        Target target;
    };
    for (const Case& k : {Case{23, Target::Hint}, Case{24, Target::NewGame}, Case{36, Target::SlotsLess}}) {
        const Region rc = hotSpotRegion(k.position, o.origin);
        for (Point p : {Point{rc.left, rc.top}, Point{rc.right, rc.bottom}, RegionCentre(rc)})
            EXPECT_EQ(hitTest(g, o, p).target, k.target) << k.position;
    }
    EXPECT_EQ(hitTest(g, o, helpButtonCentre(o.origin)).target, Target::Help);
    EXPECT_EQ(hitTest(g, o, {2, 2}).target, Target::Nothing);
}

// A click goes to what is drawn on top, also where a higher stack hangs over a free tile's face:
// mid-game states (hint marks among them), every row of the board region, every sixth column
// (a higher tile overlaps a lower one by 28 columns and leaves 12 of it; a top edge is one row).
TEST(OrchalRender, ClicksGoToTheTileDrawnOnTopMidGame) {
    const RenderOptions o;
    const Region board{o.origin.x - 13, o.origin.y - 566, o.origin.x + 762, o.origin.y - 94};
    int states = 0, freeUnderHigher = 0;
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        GameConfig c;
        c.seed = seed;
        c.slots = 1 + static_cast<int>(seed % 3);
        c.showIntro = false;
        c.seasonInfo = false;
        Game g(c);
        const auto solution = g.solution();
        for (std::size_t k = 0; k + 2 < solution.size(); ++k) {
            g.clickTile(solution[k].first);
            g.clickTile(solution[k].second);
            if (k % 24 != 5) continue;
            if (k % 48 == 5) g.press({Target::Hint});
            ASSERT_TRUE(g.boardActive());
            ++states;
            const PixelBitmap screen = renderScreen(g, o);
            const std::vector<int> drawn = drawnTileMap(g, o);
            for (int y = board.top; y <= board.bottom; ++y)
                for (int x = board.left + y % 6; x <= board.right; x += 6) {
                    const int tile = drawn[static_cast<std::size_t>(y) * static_cast<std::size_t>(o.width) + static_cast<std::size_t>(x)];
                    const Hit hit = hitTest(g, o, {x, y});
                    if (tile != kNotATile) {
                        ASSERT_EQ(hit.target, Target::Tile) << "seed " << seed << " at " << x << "," << y;
                        ASSERT_EQ(hit.tile, tile) << "seed " << seed << " at " << x << "," << y;
                    } else if (!within(screen.at(x, y), 132, 195, 71, 0)) {  // a hint mark lies over its tile
                        ASSERT_NE(hit.target, Target::Tile) << "seed " << seed << " at " << x << "," << y;
                    }
                }
            // Free tiles whose click spot (3 to 5 right of and below the reference point) shows a
            // higher tile: the program has to click them elsewhere.
            for (int t = 0; t < static_cast<int>(g.tiles().size()); ++t) {
                if (!g.isFree(t)) continue;
                const Point ref = placeGeometry(g.tiles()[static_cast<std::size_t>(t)].place, o.origin).reference;
                const int shown = drawn[static_cast<std::size_t>(ref.y + 4) * static_cast<std::size_t>(o.width) + static_cast<std::size_t>(ref.x + 4)];
                if (shown != t) ++freeUnderHigher;
            }
        }
    }
    std::printf("states: %d, free tiles whose click spot shows a higher tile: %d\n", states, freeUnderHigher);
    EXPECT_GT(states, 4);
    EXPECT_GT(freeUnderHigher, 0);  // the case that matters does occur
}

TEST(OrchalRender, DialogsDimTheGameAndCoverNotTheHelpButton) {
    GameConfig c;
    c.seed = 3;
    Game g(c);
    const RenderOptions o;
    const PixelBitmap board = renderScreen(g, o);
    g.press({Target::Help});
    ASSERT_EQ(g.dialog(), Dialog::Info);
    const PixelBitmap dimmed = renderScreen(g, o);
    const Point h = helpButtonCentre(o.origin);
    for (int dy = -9; dy <= 9; ++dy)
        for (int dx = -9; dx <= 9; ++dx) {
            const Bgr a = board.at(h.x + dx, h.y + dy);
            const Bgr b = dimmed.at(h.x + dx, h.y + dy);
            EXPECT_LE(b.red, a.red / 2 + 1);
            EXPECT_LE(b.green, a.green / 2 + 1);
        }
    const GroundTruth gt = makeGroundTruth(g, o);
    EXPECT_EQ(gt.variant, 1);
    EXPECT_EQ(gt.screenState, std::string(21, '.') + "X" + std::string(18, '.'));
    EXPECT_TRUE(gt.tiles.empty());
}

TEST(OrchalRender, GroundTruthScreenStateOfTheBoard) {
    struct Case {
        int slots;
        int barPosition;
    };
    for (const Case& k : {Case{1, 29}, Case{2, 35}, Case{3, 36}}) {
        GameConfig c;
        c.layout = LayoutKind::Small;
        c.slots = k.slots;
        const Game g(c);
        const GroundTruth gt = makeGroundTruth(g, RenderOptions{});
        std::string expected(40, '.');
        for (int p : {23, 24, 31, k.barPosition}) expected[static_cast<std::size_t>(p)] = 'X';
        EXPECT_EQ(gt.screenState, expected);
        EXPECT_EQ(gt.tiles.size(), g.tiles().size());
    }
}

}  // namespace
}  // namespace orchal

namespace orchal {
namespace {

// Whatever the state (held tiles, hint marks, stacks), every tile's top-edge row shows whole:
// the board reading finds tiles by nothing else.
TEST(OrchalRender, EveryTopEdgeRowShowsWholeWithHintMarks) {
    int checked = 0;
    for (auto [game, options] : boardStates()) {
        for (int round = 0; round < 4; ++round) {
            if (game.dialog() != Dialog::None) game.press({Target::DialogYes});
            if (game.shuffleShown()) break;
            game.press({Target::Hint});
            const PixelBitmap screen = renderScreen(game, options);
            const GroundTruth gt = makeGroundTruth(game, options);
            std::vector<TileTruth> all = gt.tiles;
            all.insert(all.end(), gt.held.begin(), gt.held.end());
            for (const TileTruth& t : all)
                for (int x = t.reference.x - 28; x <= t.reference.x + 4; ++x)
                    ASSERT_TRUE(within(screen.at(x, t.reference.y - 5), 230, 229, 207, 0))
                        << "tile " << t.index << " layer " << t.layer << " at " << t.reference.x << "," << t.reference.y << " x " << x
                        << " hint " << game.hintTiles()[0] << "," << game.hintTiles()[1] << " held " << game.held().size();
            ++checked;
            // Play the hinted pair to move on.
            const auto hint = game.hintTiles();
            for (int h : hint) game.clickTile(h);
        }
    }
    EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace orchal

namespace orchal {
namespace {

TEST(OrchalRender, ClickAtPlaysWhatIsDrawnThere) {
    GameConfig c;
    c.layout = LayoutKind::Small;
    c.seed = 4;
    Game g(c);
    const RenderOptions o;
    const auto [a, b] = g.solution().front();
    auto refOf = [&](int tile) { return placeGeometry(g.tiles()[static_cast<std::size_t>(tile)].place, o.origin).reference; };
    const Point pa = refOf(a);
    const Point pb = refOf(b);
    auto ev = clickAt(g, o, {pa.x + 4, pa.y + 4});
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, Event::Kind::TileHeld);
    ev = clickAt(g, o, {pb.x + 4, pb.y + 4});
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev[0].kind, Event::Kind::PairRemoved);
    // The new-game button anywhere in its hot-spot region, then YES in the confirmation dialog.
    clickAt(g, o, {o.origin.x + 6, o.origin.y + 12});
    EXPECT_EQ(g.dialog(), Dialog::ConfirmNewGame);
    clickAt(g, o, RegionCentre(hotSpotRegion(20, o.origin)));
    EXPECT_EQ(g.dialog(), Dialog::GameOver);
}

}  // namespace
}  // namespace orchal

namespace orchal {
namespace {

// Windows too small for the game, or the origin far outside: everything is clipped, nothing is
// read or written outside the bitmap (the sanitizer build checks), the ground truth still lists
// the tiles.
TEST(OrchalRender, OddWindowSizesAndOriginsAreClipped) {
    struct Case {
        int width, height;
        Point origin;
    };
    const Case cases[] = {{1, 1, {25, 605}}, {10, 700, {-500, 100}}, {800, 640, {2000, -900}}, {300, 200, {150, 150}}, {0, -5, {0, 0}}};
    GameConfig c;
    c.seed = 6;
    Game g(c);
    g.press({Target::Hint});
    for (const Case& k : cases) {
        RenderOptions o;
        o.width = k.width;
        o.height = k.height;
        o.origin = k.origin;
        o.hover = Point{5, 5};
        const PixelBitmap screen = renderScreen(g, o);
        EXPECT_EQ(screen.width(), std::max(1, k.width));
        EXPECT_EQ(screen.height(), std::max(1, k.height));
        const GroundTruth gt = makeGroundTruth(g, o);
        EXPECT_EQ(gt.tiles.size(), g.tiles().size());
        EXPECT_EQ(hitTest(g, o, {-10, -10}).target, Target::Nothing);
    }
}

}  // namespace
}  // namespace orchal
