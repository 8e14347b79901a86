// Accuracy of the board reading and the tile identification on the stand-in game's screens,
// against its ground truth: every tile at its reference point and layer, free flags by the
// rules, face codes shared exactly by same-face free tiles (and, in the reading for the plan-ahead
// mode, by same-face uncovered tiles).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "recognition/ActionPlayer.h"
#include "recognition/BoardReader.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "tests/recognition_board/TileDrawing.h"

using namespace boardtest;

namespace {

// Faces with more overdrawn pixels than the loose comparison's allowance can be grouped wrongly
// by any reading; the stand-in's ground truth counts them, and they are left out of the face check.
constexpr int kOverdrawnLimit = 33;

struct Figures {
    int states = 0, fresh = 0, withHeld[4] = {}, withHint = 0;
    long tiles = 0, held = 0, freeTiles = 0;
    long readAtPointAndLayer = 0, missing = 0, wrongLayer = 0, phantom = 0, heldNotFlagged = 0;
    long falseFree = 0, missedFree = 0;
    long faceTiles = 0, exempt = 0, pairsSame = 0, pairsDifferent = 0;
    long comparedWrongly = 0, uncoveredNotFree = 0;
    long sameFaceSplit = 0, differentFaceShared = 0;
    long allSplit = 0, allShared = 0;  // the same over every free tile, overdrawn faces included
    // Held tiles against the free board tiles (part of the pairs above, counted on their own).
    long heldInFaceCheck = 0, heldPairsSame = 0, heldPairsDifferent = 0, heldSplit = 0, heldShared = 0;
    long hintMarks = 0, hintPointsMatched = 0, hintCountMismatch = 0;
    // Where a move's clicks on each free board tile land, as the game hit-tests them.
    long clickTiles = 0, clickMoved = 0, clickOnOther = 0;
    int edgeHidden = 0, shuffleShown = 0, hintStatesMerged = 0;
};

// True when every tile of the ground truth shows its whole top edge (33 pixels in the edge face
// colour): a tile whose edge is hidden (the SHUFFLE button over the slots) or drawn over (a hint
// mark painted across it) is not on the screen for any reading.
bool everyTopEdgeShown(const orchal::GroundTruth& truth, const PixelBitmap& frame) {
    auto intact = [&](const orchal::TileTruth& t) {
        const std::int32_t y = t.reference.y - 5;
        for (std::int32_t x = t.reference.x - 28; x <= t.reference.x + 4; ++x) {
            if (!frame.contains(x, y)) return false;
            const Bgr p = frame.at(x, y);
            if (std::abs(p.red - 230) > 5 || std::abs(p.green - 229) > 5 || std::abs(p.blue - 207) > 5) return false;
        }
        return true;
    };
    for (const auto& t : truth.tiles)
        if (!intact(t)) return false;
    for (const auto& t : truth.held)
        if (!intact(t)) return false;
    return true;
}

struct StatePlan {
    orchal::GameConfig config;
    int pairsRemoved = 0;
    int holdTiles = 0;
    bool hint = false;
    orchal::RenderOptions options;
};

StatePlan planState(int n) {
    std::mt19937 random(static_cast<std::uint32_t>(1000 + n));
    StatePlan plan;
    plan.config.seed = static_cast<std::uint32_t>(n + 1);
    plan.config.layout = n % 7 == 6 ? orchal::LayoutKind::Small : orchal::LayoutKind::Pyramid;
    plan.config.slots = 1 + n % 3;
    plan.config.seasonInfo = false;
    plan.config.showIntro = false;
    const bool fresh = n % 5 == 0;
    plan.pairsRemoved = fresh ? 0 : static_cast<int>(random() % 60);
    plan.holdTiles = static_cast<int>((n / 3) % (plan.config.slots + 1));
    plan.hint = n % 4 == 1;
    plan.options.width = 1000;
    plan.options.height = 760;
    plan.options.origin = {13 + static_cast<std::int32_t>(random() % 210),
                           570 + static_cast<std::int32_t>(random() % 150)};
    return plan;
}

orchal::Game makeState(const StatePlan& plan) {
    orchal::Game game(plan.config);
    const auto& solution = game.solution();
    // At least two pairs stay, so that the game does not end (small layouts hold 12 pairs).
    for (int k = 0; k < plan.pairsRemoved && k + 2 < static_cast<int>(solution.size()); ++k) {
        game.clickTile(solution[static_cast<std::size_t>(k)].first);
        game.clickTile(solution[static_cast<std::size_t>(k)].second);
    }
    // Hold free tiles whose face no held tile has, one per slot asked for.
    for (int t = 0; t < static_cast<int>(game.tiles().size()) && static_cast<int>(game.held().size()) < plan.holdTiles;
         ++t) {
        if (!game.isFree(t)) continue;
        bool twinHeld = false;
        for (int h : game.held()) twinHeld |= game.tiles()[static_cast<std::size_t>(h)].face ==
                                              game.tiles()[static_cast<std::size_t>(t)].face;
        if (!twinHeld) game.clickTile(t);
    }
    if (plan.hint) game.press({orchal::Target::Hint});
    return game;
}

// With `uncoveredFaces` the reading also codes the tiles that are not covered, and the face
// check takes every such tile in.
void measure(const orchal::Game& game, const orchal::RenderOptions& options, const orchal::GroundTruth& truth,
             const PixelBitmap& frame, bool uncoveredFaces, Figures& f, std::string& firstFault) {
    Scene scene(frame);
    Board board;
    std::vector<Point> hints;
    BoardReader reader(scene.imaging, board, hints);
    reader.setUncoveredFaces(uncoveredFaces);
    reader.readBoard(truth.origin, truth.screenState);

    auto fault = [&](const std::string& what) {
        if (firstFault.empty()) firstFault = what;
    };

    std::map<std::pair<int, int>, const orchal::TileTruth*> byPoint;
    for (const auto& t : truth.tiles) byPoint[{t.reference.x, t.reference.y}] = &t;
    for (const auto& t : truth.held) byPoint[{t.reference.x, t.reference.y}] = &t;
    f.tiles += static_cast<long>(truth.tiles.size() + truth.held.size());
    f.held += static_cast<long>(truth.held.size());

    // Each truth tile with the read tile at its point.
    std::map<const orchal::TileTruth*, const Tile*> read;
    for (const Tile& tile : board) {
        const auto it = byPoint.find({tile.x, tile.y});
        if (it == byPoint.end()) {
            ++f.phantom;
            fault("phantom tile at " + std::to_string(tile.x) + "," + std::to_string(tile.y));
            continue;
        }
        read[it->second] = &tile;
    }
    for (const auto& [point, truthTile] : byPoint) {
        const auto it = read.find(truthTile);
        if (truthTile->free) ++f.freeTiles;
        if (it == read.end()) {
            ++f.missing;
            fault("missing tile " + std::to_string(truthTile->index));
            continue;
        }
        const Tile& tile = *it->second;
        if (truthTile->held) {
            if (!tile.held) ++f.heldNotFlagged;
            ++f.readAtPointAndLayer;
        } else if (tile.layer != truthTile->layer) {
            ++f.wrongLayer;
            fault("tile " + std::to_string(truthTile->index) + " read on layer " + std::to_string(tile.layer));
        } else {
            ++f.readAtPointAndLayer;
        }
        if (tile.free && !truthTile->free) {
            ++f.falseFree;
            fault("tile " + std::to_string(truthTile->index) + " read free");
        }
        if (!tile.free && truthTile->free) {
            ++f.missedFree;
            fault("free tile " + std::to_string(truthTile->index) + " read not free");
        }
    }

    // Every point a move's click on a free board tile can land on hits that tile.
    for (const auto& [truthTile, tile] : read) {
        if (!truthTile->free || !tile->free || truthTile->held) continue;
        ++f.clickTiles;
        const Region rect = ActionPlayer::tileClickRect(tile->position(), truth.origin, board);
        if (rect != ActionPlayer::tileClickRect(tile->position(), truth.origin, {})) ++f.clickMoved;
        bool onOther = false;
        for (std::int32_t y = rect.top; y < rect.bottom; ++y)
            for (std::int32_t x = rect.left; x < rect.right; ++x) {
                const orchal::Hit hit = orchal::hitTest(game, options, {x, y});
                onOther |= hit.target != orchal::Target::Tile || hit.tile != truthTile->index;
            }
        if (onOther) {
            ++f.clickOnOther;
            fault("a click on free tile " + std::to_string(truthTile->index) + " lands elsewhere");
        }
    }

    // Face codes over the tiles read as compared (free, or with uncoveredFaces not covered) that
    // are so by the rules, and whose face image is intact.
    auto inSight = [&](const orchal::TileTruth& t) { return t.free || (uncoveredFaces && !game.isCovered(t.index)); };
    std::vector<std::pair<const orchal::TileTruth*, char>> faces, allFaces;
    for (const auto& [truthTile, tile] : read) {
        const bool compared = tile->free || (uncoveredFaces && !tile->covered);
        if (compared != inSight(*truthTile)) {
            ++f.comparedWrongly;
            fault("tile " + std::to_string(truthTile->index) + (compared ? " compared" : " not compared"));
        }
        if (!inSight(*truthTile) || !compared) continue;
        allFaces.emplace_back(truthTile, tile->face);
        if (truthTile->faceOverdrawnPixels > kOverdrawnLimit) {
            ++f.exempt;
            continue;
        }
        faces.emplace_back(truthTile, tile->face);
        f.uncoveredNotFree += truthTile->free ? 0 : 1;
    }
    f.faceTiles += static_cast<long>(faces.size());
    for (const auto& [truthTile, code] : faces) f.heldInFaceCheck += truthTile->held ? 1 : 0;
    for (std::size_t a = 0; a < faces.size(); ++a) {
        for (std::size_t b = a + 1; b < faces.size(); ++b) {
            const bool sameFace = faces[a].first->face == faces[b].first->face;
            const bool sameCode = faces[a].second != '.' && faces[a].second == faces[b].second;
            const bool withHeld = faces[a].first->held != faces[b].first->held;
            if (withHeld) {
                ++(sameFace ? f.heldPairsSame : f.heldPairsDifferent);
                if (sameFace != sameCode) ++(sameFace ? f.heldSplit : f.heldShared);
            }
            if (sameFace) {
                ++f.pairsSame;
                if (!sameCode) {
                    ++f.sameFaceSplit;
                    fault("same-face tiles " + std::to_string(faces[a].first->index) + " and " +
                          std::to_string(faces[b].first->index) + " coded apart");
                }
            } else {
                ++f.pairsDifferent;
                if (sameCode) {
                    ++f.differentFaceShared;
                    fault("tiles " + std::to_string(faces[a].first->index) + " and " +
                          std::to_string(faces[b].first->index) + " share a code");
                }
            }
        }
    }

    for (std::size_t a = 0; a < allFaces.size(); ++a) {
        for (std::size_t b = a + 1; b < allFaces.size(); ++b) {
            const bool sameFace = allFaces[a].first->face == allFaces[b].first->face;
            const bool sameCode = allFaces[a].second != '.' && allFaces[a].second == allFaces[b].second;
            f.allSplit += sameFace && !sameCode ? 1 : 0;
            f.allShared += !sameFace && sameCode ? 1 : 0;
        }
    }

    // Hint points against the marks drawn on the board (marks on held tiles lie outside the
    // board region, where no hint point is looked for).
    const Region boardRegion = BoardReader::boardRegion(truth.origin);
    std::vector<Point> boardMarks;
    for (const Point& mark : truth.hintMarks)
        if (PointInRegion(boardRegion, mark)) boardMarks.push_back(mark);
    // Marks 4 x 13 pixels large whose pixels come within 65 of another mark's first pixel can
    // share one cluster; the others must each give their own hint point.
    bool apart = true;
    for (std::size_t a = 0; a < boardMarks.size(); ++a)
        for (std::size_t b = a + 1; b < boardMarks.size(); ++b)
            apart &= std::abs(boardMarks[a].x - boardMarks[b].x) > 69 || std::abs(boardMarks[a].y - boardMarks[b].y) > 77;
    if (!apart) {
        ++f.hintStatesMerged;
        return;
    }
    f.hintMarks += static_cast<long>(boardMarks.size());
    if (hints.size() != boardMarks.size()) ++f.hintCountMismatch;
    for (const Point& mark : boardMarks) {
        for (const Point& p : hints) {
            if (std::abs(p.x - mark.x) <= 2 && std::abs(p.y - mark.y) <= 2) {
                ++f.hintPointsMatched;
                break;
            }
        }
    }
}

// Reads the seeded states and prints the figures.
Figures measureStates(bool uncoveredFaces) {
    constexpr int kStates = 260;
    Figures f;
    std::string firstFault;
    for (int n = 0; n < kStates; ++n) {
        const StatePlan plan = planState(n);
        const orchal::Game game = makeState(plan);
        if (!game.boardActive()) continue;
        const orchal::GroundTruth truth = orchal::makeGroundTruth(game, plan.options);
        if (truth.variant != 3) continue;
        const PixelBitmap frame = orchal::renderScreen(game, plan.options);
        if (!everyTopEdgeShown(truth, frame)) {
            ++f.edgeHidden;
            f.shuffleShown += game.shuffleShown() ? 1 : 0;
            continue;
        }
        ++f.states;
        if (plan.pairsRemoved == 0) ++f.fresh;
        ++f.withHeld[game.held().size()];
        if (!game.hintTiles().empty()) ++f.withHint;
        std::string fault;
        measure(game, plan.options, truth, frame, uncoveredFaces, f, fault);
        if (!fault.empty() && firstFault.empty()) firstFault = "state " + std::to_string(n) + ": " + fault;
    }

    std::printf("\nBoard reading on the stand-in%s: %d states (%d fresh deals; held tiles 0/1/2/3: %d/%d/%d/%d; "
                "hint shown: %d)\n",
                uncoveredFaces ? " with faces of uncovered tiles" : "", f.states, f.fresh, f.withHeld[0], f.withHeld[1],
                f.withHeld[2], f.withHeld[3], f.withHint);
    std::printf("Left out: %d states where the screen does not show every tile's top edge whole (%d of them "
                "with the SHUFFLE button over the slots)\n",
                f.edgeHidden, f.shuffleShown);
    std::printf("| Figure | Count |\n|---|---|\n");
    const std::pair<const char*, long> rows[] = {
        {"tiles shown (board and held)", f.tiles},
        {"  of them held", f.held},
        {"  of them free by the rules", f.freeTiles},
        {"read at reference point and layer", f.readAtPointAndLayer},
        {"missing (not read)", f.missing},
        {"read on a wrong layer", f.wrongLayer},
        {"phantom tiles (no tile there)", f.phantom},
        {"held tiles not flagged held", f.heldNotFlagged},
        {"read free but not free", f.falseFree},
        {"free but read not free", f.missedFree},
        {"tiles compared or not against the rules", f.comparedWrongly},
        {"tiles in the face check", f.faceTiles},
        {"  of them not free (uncovered)", f.uncoveredNotFree},
        {"tiles exempt (face overdrawn > 33 px)", f.exempt},
        {"same-face pairs checked", f.pairsSame},
        {"  coded apart", f.sameFaceSplit},
        {"different-face pairs checked", f.pairsDifferent},
        {"  sharing a code", f.differentFaceShared},
        {"held tiles in the face check", f.heldInFaceCheck},
        {"held/free same-face pairs checked", f.heldPairsSame},
        {"  coded apart", f.heldSplit},
        {"held/free different-face pairs checked", f.heldPairsDifferent},
        {"  sharing a code", f.heldShared},
        {"overdrawn faces included: same-face pairs coded apart", f.allSplit},
        {"overdrawn faces included: different-face pairs sharing a code", f.allShared},
        {"hint marks on the board (marks apart)", f.hintMarks},
        {"  found as hint points (within 2 px)", f.hintPointsMatched},
        {"states with a different number of hint points", f.hintCountMismatch},
        {"states with hint marks close enough to share a cluster", f.hintStatesMerged},
        {"free board tiles clicked", f.clickTiles},
        {"  click moved off a higher tile or a top edge", f.clickMoved},
        {"  a click point on anything but the tile", f.clickOnOther},
    };
    for (const auto& [name, value] : rows) std::printf("| %s | %ld |\n", name, value);
    if (!firstFault.empty()) std::printf("first fault: %s\n", firstFault.c_str());
    return f;
}

void expectExactReading(const Figures& f) {
    EXPECT_GE(f.states, 200);
    EXPECT_GT(f.fresh, 0);
    for (int k = 1; k <= 3; ++k) EXPECT_GT(f.withHeld[k], 0) << k << " held";
    EXPECT_GT(f.withHint, 0);
    EXPECT_EQ(f.readAtPointAndLayer, f.tiles);
    EXPECT_EQ(f.missing, 0);
    EXPECT_EQ(f.wrongLayer, 0);
    EXPECT_EQ(f.phantom, 0);
    EXPECT_EQ(f.heldNotFlagged, 0);
    EXPECT_EQ(f.falseFree, 0);
    EXPECT_EQ(f.missedFree, 0);
    EXPECT_EQ(f.comparedWrongly, 0);
    EXPECT_GT(f.pairsSame, 0);
    EXPECT_EQ(f.sameFaceSplit, 0);
    EXPECT_EQ(f.differentFaceShared, 0);
    // Every held tile is compared with the free board tiles: a held tile takes the code of a free
    // tile exactly when their faces are the same.
    EXPECT_EQ(f.heldInFaceCheck, f.held);
    EXPECT_GT(f.heldPairsSame, 0);
    EXPECT_GT(f.heldPairsDifferent, 0);
    EXPECT_EQ(f.heldSplit, 0);
    EXPECT_EQ(f.heldShared, 0);
    EXPECT_EQ(f.hintPointsMatched, f.hintMarks);
    EXPECT_EQ(f.hintCountMismatch, 0);
    EXPECT_GT(f.clickMoved, 0);
    EXPECT_EQ(f.clickOnOther, 0);
}

}  // namespace

TEST(BoardAccuracy, StandInStates) {
    const Figures f = measureStates(false);
    expectExactReading(f);
    EXPECT_EQ(f.uncoveredNotFree, 0);
}

// The plan-ahead mode's reading: faces in sight on tiles that are not free are coded too, and as
// exactly as those of free tiles.
TEST(BoardAccuracy, StandInStatesWithUncoveredFaces) {
    const Figures f = measureStates(true);
    expectExactReading(f);
    EXPECT_GT(f.uncoveredNotFree, f.faceTiles / 4);
}
