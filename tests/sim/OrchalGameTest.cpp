// Rules of the stand-in game: deals, slots, pairing, dialogs, seasons, hint, shuffle, site pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "sim/OrchalGame.h"

namespace orchal {
namespace {

// Sets only layout, seed and slot count. Every other field keeps GameConfig's default.
GameConfig config(LayoutKind layout, std::uint32_t seed, int slots = 2) {
    GameConfig c;
    c.layout = layout;
    c.seed = seed;
    c.slots = slots;
    return c;
}

// Face of every tile in board order, so two deals compare equal only when each position holds the
// same face.
std::vector<int> faces(const Game& g) {
    std::vector<int> f;
    for (const BoardTile& t : g.tiles()) f.push_back(t.face);
    return f;
}

int freeCount(const Game& g) {
    int n = 0;
    for (std::size_t i = 0; i < g.tiles().size(); ++i) n += g.isFree(static_cast<int>(i)) ? 1 : 0;
    return n;
}

// True when any event in the list has the given kind, wherever it appears.
bool hasEvent(const std::vector<Event>& events, Event::Kind kind) {
    return std::any_of(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; });
}

TEST(OrchalLayout, PyramidHas144PlacesStackedStraightUp) {
    const auto places = layoutPlaces(LayoutKind::Pyramid);
    ASSERT_EQ(places.size(), 144u);
    std::map<int, int> perLayer;
    std::set<std::tuple<int, int, int>> seen;
    for (const TilePlace& p : places) {
        ++perLayer[p.layer];
        // set::insert reports false in .second for a (layer, h, v) already seen.
        EXPECT_TRUE(seen.insert({p.layer, p.h, p.v}).second) << "duplicate place";
        // Layer 1 rests on the table, so only layers 2 and up need a place beneath.
        if (p.layer > 1) {
            // An upper tile lies exactly on a tile of the layer below.
            EXPECT_NE(std::find(places.begin(), places.end(), TilePlace{p.layer - 1, p.h, p.v}), places.end())
                << "layer " << p.layer << " h " << p.h << " v " << p.v;
        }
    }
    EXPECT_EQ(perLayer[1], 88);
    EXPECT_EQ(perLayer[4], 4);
    // Faces are dealt in fours, so a layout must hold a multiple of 4 places.
    EXPECT_EQ(layoutPlaces(LayoutKind::Small).size() % 4, 0u);
}

TEST(OrchalDeal, SameSeedSameDealOtherSeedOtherDeal) {
    for (LayoutKind layout : {LayoutKind::Pyramid, LayoutKind::Small}) {
        const Game a(config(layout, 42));
        const Game b(config(layout, 42));
        const Game c(config(layout, 43));
        EXPECT_EQ(faces(a), faces(b));
        // A different seed only has to change the face at one or more positions.
        EXPECT_NE(faces(a), faces(c));
        // Every face appears a multiple of four times.
        std::map<int, int> count;
        // Counts how often each face occurs in deal a.
        for (int f : faces(a)) ++count[f];
        for (const auto& [face, n] : count) EXPECT_EQ(n % 4, 0) << "face " << face;
    }
}

TEST(OrchalDeal, EveryDealIsClearedByItsSolutionWithOneSlot) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        // Seeds divisible by 3 (3, 6, … 30) use the small layout, and the others use the pyramid.
        Game g(config(seed % 3 == 0 ? LayoutKind::Small : LayoutKind::Pyramid, seed, 1));
        // The solution covers the board exactly: two tiles per pair.
        ASSERT_EQ(g.solution().size() * 2, g.tiles().size());
        for (const auto& [a, b] : g.solution()) {
            // Each pair must be free at the moment it is played, after the earlier pairs are gone,
            // not necessarily on the fresh deal.
            ASSERT_TRUE(g.isFree(a)) << "seed " << seed;
            ASSERT_TRUE(g.isFree(b)) << "seed " << seed;
            EXPECT_EQ(g.tiles()[static_cast<std::size_t>(a)].face, g.tiles()[static_cast<std::size_t>(b)].face);
            auto e1 = g.clickTile(a);
            ASSERT_TRUE(hasEvent(e1, Event::Kind::TileHeld));
            auto e2 = g.clickTile(b);
            ASSERT_TRUE(hasEvent(e2, Event::Kind::PairRemoved)) << "seed " << seed;
            // A season information dialog can open after a pair. DialogYes closes it so the next
            // clicks reach the board.
            if (g.dialog() == Dialog::Info) g.press({Target::DialogYes});
        }
        EXPECT_TRUE(g.won());
        // Clearing the board ends in the GameOver dialog and counts one game won.
        EXPECT_EQ(g.dialog(), Dialog::GameOver);
        EXPECT_EQ(g.gamesWon(), 1);
    }
}

TEST(OrchalRules, FreeMeansUncoveredWithALongSideOpen) {
    const Game g(config(LayoutKind::Pyramid, 3));
    const auto& tiles = g.tiles();
    // On a fresh pyramid: row ends of layer 1 are free, tiles under layer 2 are not, the layer 4
    // tiles are free (one side open each).
    int freeLayer4 = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TilePlace& p = tiles[i].place;
        // A place counts as covered when some tile sits exactly one layer higher at the same h and
        // v. On a fresh deal every tile is still on the board.
        const bool coveredPlace = std::any_of(tiles.begin(), tiles.end(), [&](const BoardTile& u) {
            return u.place.layer == p.layer + 1 && u.place.h == p.h && u.place.v == p.v;
        });
        if (coveredPlace) {
            EXPECT_FALSE(g.isFree(static_cast<int>(i)));
        }
        if (p.layer == 4) freeLayer4 += g.isFree(static_cast<int>(i)) ? 1 : 0;
    }
    // All four layer-4 tiles are free on a fresh pyramid.
    EXPECT_EQ(freeLayer4, 4);
    // A middle tile of a full layer-1 row with no cover: blocked on both sides.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].place == TilePlace{1, 2, 3}) {
            EXPECT_FALSE(g.isFree(static_cast<int>(i)));
        }
    EXPECT_GT(freeCount(g), 8);
}

TEST(OrchalRules, ClicksThatChangeNothing) {
    Game g(config(LayoutKind::Small, 9, 1));
    // A tile that is not free.
    int blocked = -1;
    for (std::size_t i = 0; i < g.tiles().size(); ++i)
        if (!g.isFree(static_cast<int>(i))) blocked = static_cast<int>(i);
    ASSERT_GE(blocked, 0);
    // A click on a blocked tile returns no events and leaves the tile on the board.
    EXPECT_TRUE(g.clickTile(blocked).empty());
    EXPECT_TRUE(g.tiles()[static_cast<std::size_t>(blocked)].onBoard);

    // Fill the only slot with a tile that has no free partner, then click another free tile.
    const int first = g.solution()[0].first;
    g.clickTile(first);
    ASSERT_EQ(g.held().size(), 1u);
    int other = -1;
    // other is free but has a different face, so it can neither pair with the held tile nor enter
    // the full slot.
    for (std::size_t i = 0; i < g.tiles().size(); ++i)
        if (g.isFree(static_cast<int>(i)) && g.tiles()[i].face != g.tiles()[static_cast<std::size_t>(first)].face) other = static_cast<int>(i);
    ASSERT_GE(other, 0);
    EXPECT_TRUE(g.clickTile(other).empty());
    EXPECT_TRUE(g.tiles()[static_cast<std::size_t>(other)].onBoard);
    // Clicking the held tile does nothing either.
    EXPECT_TRUE(g.press({Target::HeldTile, first, 0}).empty());
    // The press on the held tile in slot 0 leaves it held.
    EXPECT_EQ(g.held(), std::vector<int>{first});
}

TEST(OrchalRules, SlotsFillInOrderAndPairWithAnyHeldTile) {
    for (int slots = 1; slots <= 3; ++slots) {
        Game g(config(LayoutKind::Pyramid, 21, slots));
        // Hold tiles of distinct faces until the slots are full.
        std::set<int> faces;
        // Holds free tiles in index order, skipping faces already held, until every slot is
        // filled. Distinct faces rule out an accidental pair.
        for (std::size_t i = 0; i < g.tiles().size() && static_cast<int>(g.held().size()) < slots; ++i) {
            if (!g.isFree(static_cast<int>(i)) || faces.count(g.tiles()[i].face)) continue;
            auto ev = g.clickTile(static_cast<int>(i));
            ASSERT_TRUE(hasEvent(ev, Event::Kind::TileHeld));
            // The tile just held takes the next slot: the first goes to slot 0, the second to slot
            // 1.
            EXPECT_EQ(ev.back().slot, static_cast<int>(g.held().size()) - 1);
            faces.insert(g.tiles()[i].face);
        }
        ASSERT_EQ(static_cast<int>(g.held().size()), slots);
        // A free tile matching the first held tile removes both, slots full or not.
        const int held0 = g.held()[0];
        int partner = -1;
        for (std::size_t i = 0; i < g.tiles().size(); ++i)
            if (g.isFree(static_cast<int>(i)) && g.tiles()[i].face == g.tiles()[static_cast<std::size_t>(held0)].face) partner = static_cast<int>(i);
        // The partner is searched only among free tiles. With none, this slot count is skipped.
        if (partner < 0) continue;  // no free partner in this deal for this slot count
        auto ev = g.clickTile(partner);
        ASSERT_TRUE(hasEvent(ev, Event::Kind::PairRemoved));
        // The first event names the held tile as tileB, matching the clicked-then-held order of a
        // removal.
        EXPECT_EQ(ev[0].tileB, held0);
        EXPECT_EQ(static_cast<int>(g.held().size()), slots - 1);
        EXPECT_FALSE(g.tiles()[static_cast<std::size_t>(partner)].onBoard);
        EXPECT_EQ(g.pairsRemoved(), 1);
    }
}

TEST(OrchalRules, HintMarksATakeablePairUntilTheNextClick) {
    Game g(config(LayoutKind::Pyramid, 4, 2));
    g.press({Target::Hint});
    // The hint is read after the Hint press: two free tiles of one face.
    const auto hint = g.hintTiles();
    ASSERT_EQ(hint.size(), 2u);
    EXPECT_TRUE(g.isFree(hint[0]));
    EXPECT_TRUE(g.isFree(hint[1]));
    EXPECT_EQ(g.tiles()[static_cast<std::size_t>(hint[0])].face, g.tiles()[static_cast<std::size_t>(hint[1])].face);
    // A press with an empty target is a click on nothing, and it clears the hint.
    g.press({});  // a click on nothing
    EXPECT_TRUE(g.hintTiles().empty());
    // With a held tile whose partner is free, the hint pairs that tile.
    Game h(config(LayoutKind::Pyramid, 4, 2));
    // h uses the same config as g, so hint[0] is a free tile here too.
    h.clickTile(hint[0]);
    h.press({Target::Hint});
    ASSERT_EQ(h.hintTiles().size(), 2u);
    // With hint[0] held, the second hint tile must be one of the held tiles.
    EXPECT_NE(std::find(h.held().begin(), h.held().end(), h.hintTiles()[1]), h.held().end());
}

TEST(OrchalRules, ShuffleAppearsWhenNoMoveIsLeftAndRestoresOne) {
    bool tested = false;
    // Tries seeds 1 to 199 of the small layout with one slot, looking for a first click that
    // leaves no move.
    for (std::uint32_t seed = 1; seed < 200 && !tested; ++seed) {
        Game base(config(LayoutKind::Small, seed, 1));
        for (std::size_t t = 0; t < base.tiles().size() && !tested; ++t) {
            // Game is copied, so each trial click is made on an untouched deal.
            Game g = base;
            g.clickTile(static_cast<int>(t));
            if (!g.shuffleShown()) continue;
            EXPECT_FALSE(g.hasMove());
            const auto ev = g.press({Target::Shuffle});
            EXPECT_TRUE(hasEvent(ev, Event::Kind::Shuffled));
            EXPECT_TRUE(g.hasMove());
            EXPECT_FALSE(g.shuffleShown());
            tested = true;
        }
    }
    // At least one seed and tile must reach the shuffle state, otherwise the shuffle checks above
    // never ran.
    EXPECT_TRUE(tested);
    // No shuffle on a board that still has moves.
    Game fresh(config(LayoutKind::Small, 1, 2));
    EXPECT_FALSE(fresh.shuffleShown());
    // Pressing Shuffle while it is not shown returns no events.
    EXPECT_TRUE(fresh.press({Target::Shuffle}).empty());
}

TEST(OrchalDialogs, NewGameAsksThenShowsEndOfGameThenDealsAgain) {
    Game g(config(LayoutKind::Small, 7));
    const auto before = faces(g);
    g.press({Target::NewGame});
    EXPECT_EQ(g.dialog(), Dialog::ConfirmNewGame);
    // While a dialog is open, a tile press returns no events.
    EXPECT_TRUE(g.press({Target::Tile, 0}).empty()) << "the board does not react behind a dialog";
    g.press({Target::DialogNo});
    EXPECT_EQ(g.dialog(), Dialog::None);
    g.press({Target::NewGame});
    // Confirming a new game ends the current one unwon through GameOver, so gamesWon stays 0.
    g.press({Target::DialogYes});
    EXPECT_EQ(g.dialog(), Dialog::GameOver);
    EXPECT_EQ(g.gamesWon(), 0);
    // DialogYes on GameOver deals game 2, which differs from the first deal of the same config.
    const auto ev = g.press({Target::DialogYes});
    EXPECT_TRUE(hasEvent(ev, Event::Kind::NewDeal));
    EXPECT_EQ(g.dialog(), Dialog::None);
    EXPECT_EQ(g.gameNumber(), 2);
    EXPECT_NE(faces(g), before);
}

TEST(OrchalDialogs, PlayAgainLayoutAlternatesUnlessFixed) {
    Game g(config(LayoutKind::Small, 7));
    // playAgainLayout starts at 1 and becomes 2 after one game has ended. A value set in the
    // config is kept instead.
    EXPECT_EQ(g.playAgainLayout(), 1);
    g.press({Target::NewGame});
    g.press({Target::DialogYes});
    g.press({Target::DialogYes});
    EXPECT_EQ(g.playAgainLayout(), 2);
    GameConfig fixed = config(LayoutKind::Small, 7);
    fixed.playAgainLayout = 2;
    EXPECT_EQ(Game(fixed).playAgainLayout(), 2);
}

TEST(OrchalDialogs, IntroAndHelpAndSeasonInformation) {
    GameConfig c = config(LayoutKind::Small, 8);
    c.showIntro = true;
    Game g(c);
    EXPECT_EQ(g.dialog(), Dialog::Intro);
    g.press({Target::DialogYes});
    EXPECT_EQ(g.dialog(), Dialog::None);
    g.press({Target::Help});
    EXPECT_EQ(g.dialog(), Dialog::Info);
    EXPECT_TRUE(g.infoFromHelp());
    g.press({Target::DialogYes});
    // Seasons advance with removed pairs: 12 pairs on the small layout, a season per 3.
    std::vector<Season> seen{g.season()};
    // seen starts with the current season, and one entry is added per season dialog. With 12 pairs
    // and a season per 3, pairs 3, 6 and 9 add Summer, Autumn and Winter, and pair 12 ends the
    // game.
    for (const auto& [a, b] : g.solution()) {
        g.clickTile(a);
        g.clickTile(b);
        if (g.dialog() == Dialog::Info) {
            EXPECT_FALSE(g.infoFromHelp());
            seen.push_back(g.season());
            g.press({Target::DialogYes});
        }
    }
    EXPECT_EQ(seen, (std::vector<Season>{Season::Spring, Season::Summer, Season::Autumn, Season::Winter}));
    EXPECT_EQ(g.dialog(), Dialog::GameOver);
}

TEST(OrchalDialogs, TriangleButtonsChangeTheSlotCount) {
    struct Case {
        int slots;
        Target button;
        int after;
    };
    // Each case gives the start count, the button, and the count after one press. For example, 3
    // with SlotsLess gives 2, while 2 with SlotsLess stays 2.
    const Case cases[] = {{3, Target::SlotsLess, 2}, {1, Target::SlotsMore, 2}, {2, Target::SlotsLess, 2},
                          {2, Target::SlotsMore, 2}, {3, Target::SlotsMore, 3}, {1, Target::SlotsLess, 1}};
    for (const Case& k : cases) {
        Game g(config(LayoutKind::Small, 2, k.slots));
        g.press({k.button});
        EXPECT_EQ(g.slotCount(), k.after) << k.slots;
    }
    // Three held tiles keep the three slots.
    Game full(config(LayoutKind::Pyramid, 2, 3));
    std::set<int> faces;
    // faces.insert(...).second is true only for a new face, so the three held tiles can never
    // pair.
    for (std::size_t i = 0; i < full.tiles().size() && full.held().size() < 3; ++i)
        if (full.isFree(static_cast<int>(i)) && faces.insert(full.tiles()[i].face).second) full.clickTile(static_cast<int>(i));
    ASSERT_EQ(full.held().size(), 3u);
    // With every slot filled, SlotsLess leaves the count at 3.
    full.press({Target::SlotsLess});
    EXPECT_EQ(full.slotCount(), 3);
}

TEST(OrchalSite, BrowserModeShowsSitePagesBetweenGames) {
    GameConfig c = config(LayoutKind::Small, 6);
    c.browserMode = true;
    Game g(c);
    // In browser mode, ending a game (new game confirmed, then GameOver confirmed) opens a site
    // page instead of dealing, and the board ignores tile presses there.
    for (int game = 1; game <= 2; ++game) {
        g.press({Target::NewGame});
        g.press({Target::DialogYes});
        g.press({Target::DialogYes});
        EXPECT_EQ(g.sitePage(), SitePage::Continue);
        EXPECT_TRUE(g.press({Target::Tile, 0}).empty());
        g.press({Target::SiteButton});
        // The second page depends on the game: BackToGame after game 1, ContinueGame after game 2.
        EXPECT_EQ(g.sitePage(), game == 1 ? SitePage::BackToGame : SitePage::ContinueGame);
        // The site button on that page deals the next game and makes the board active again.
        const auto ev = g.press({Target::SiteButton});
        EXPECT_TRUE(hasEvent(ev, Event::Kind::NewDeal));
        EXPECT_EQ(g.sitePage(), SitePage::None);
        EXPECT_TRUE(g.boardActive());
    }
}

}  // namespace
}  // namespace orchal
