// Grouping of free tiles by look on drawn faces.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imaging/SubImageSearch.h"
#include "recognition/FaceComparison.h"
#include "recognition/TileIdentifier.h"
#include "tests/recognition_board/TileDrawing.h"

using namespace boardtest;

namespace {

// Each entry's `design` picks the colour of the picture's six blocks, one hex digit per block, and
// `free` marks whether identifyFaces may code the tile; `{0x123456, false}` draws the same face as
// a tile that is not free.
struct Drawn {
    std::uint32_t design;
    bool free = true;
};

// Tiles drawn apart from each other, in board order, each with the given design and free flag.
struct Faces {
    // `scene` is declared before `identifier`, so the frame is drawn and snapped before the
    // identifier takes `scene.imaging`. Each reference point is the corner plus (28, 5), the point
    // drawTile returns.
    explicit Faces(const std::vector<Drawn>& tiles) : scene(frame(tiles)), identifier(scene.imaging) {
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            Tile t;
            t.x = corner(i).x + 28;
            t.y = corner(i).y + 5;
            t.free = tiles[i].free;
            board.push_back(t);
        }
    }
    // Ten tiles per row, 60 pixels apart across and 50 down from (20, 20); tile 13 sits at (200,
    // 70). A drawing spans 40 pixels wide and rows r - 2 to r + 30, so neighbouring tiles never
    // touch.
    static Point corner(std::size_t i) {
        return {20 + static_cast<std::int32_t>(i % 10) * 60, 20 + static_cast<std::int32_t>(i / 10) * 50};
    }
    static PixelBitmap frame(const std::vector<Drawn>& tiles) {
        PixelBitmap frame = blankFrame(640, 480);
        for (std::size_t i = 0; i < tiles.size(); ++i) drawTile(frame, corner(i).x, corner(i).y, tiles[i].design);
        return frame;
    }
    // The tiles' codes in board order. The tests expect '.' for a tile that got no code.
    std::string faces() const {
        std::string s;
        for (const Tile& t : board) s += t.face;
        return s;
    }

    Scene scene;
    TileIdentifier identifier;
    Board board;
};

}  // namespace

TEST(IdentifyFaces, GroupsInBoardOrder) {
    // X, Y, Z: X looks like Y (16 pixels differ) and Y like Z (32), X not like Z (48).
    constexpr std::uint32_t X = 0x000000, Y = 0x000001, Z = 0x110001;
    // `next` is the value identifyFaces should return, one past the last code it handed out, or
    // the start code when no group formed.
    const struct {
        const char* name;
        std::vector<Drawn> tiles;
        const char* faces;
        std::int32_t next;
    } cases[] = {
        {"identical pair", {{0x123456}, {0x654321}, {0x123456}}, "A.A", 'B'},
        {"three alike, then the next group",
         {{0x111111}, {0x222222}, {0x111111}, {0x222222}, {0x111111}, {0x345345}}, "ABABA.", 'C'},
        {"twin not free", {{0x123456}, {0x123456, false}, {0x777777}}, "...", 'A'},
        {"no free tile", {{0x123456, false}, {0x123456, false}}, "..", 'A'},
        {"empty board", {}, "", 'A'},
        {"chain X Y Z", {{X}, {Y}, {Z}}, "AA.", 'B'},
        {"chain Y X Z: Y's group takes both", {{Y}, {X}, {Z}}, "AAA", 'B'},
        {"chain Z Y X", {{Z}, {Y}, {X}}, "AA.", 'B'},
    };
    // A group forms round the first uncoded free tile and takes each later tile like that tile,
    // without comparing members with each other. In "Z Y X", Y joins Z, X is too far from Z and is
    // left alone, so the result is "AA.".
    for (const auto& c : cases) {
        Faces f(c.tiles);
        EXPECT_EQ(f.identifier.identifyFaces(f.board, 'A'), c.next) << c.name;
        EXPECT_EQ(f.faces(), c.faces) << c.name;
        // Identifying faces is expected to leave the imaging's colour tolerance at 0.
        EXPECT_EQ(f.scene.imaging.colourTolerance(), 0) << c.name;
    }
}

// Only the second tile's reference point moves. Within 2 pixels on both axes its face is still
// found; at 12 it is not, and the first tile, now without a partner, stays uncoded too.
TEST(IdentifyFaces, AbsorbsEdgesDetectedUpToTwoPixelsApart) {
    const std::int32_t shifts[] = {-12, -2, -1, 0, 1, 2, 12};
    for (std::int32_t dy : shifts) {
        for (std::int32_t dx : shifts) {
            Faces f({{0x000000}, {0x000000}});
            f.board[1].x += dx;
            f.board[1].y += dy;
            f.identifier.identifyFaces(f.board, 'A');
            const bool near = std::abs(dx) <= 2 && std::abs(dy) <= 2;
            EXPECT_EQ(f.faces(), near ? "AA" : "..") << "shift " << dx << ", " << dy;
        }
    }
}

// Tiles 0 and 1 take 'K' and the call returns 'L'. Tile 3's only twin is tile 2, which is already
// coded and skipped, so tile 3 stays '.'.
TEST(IdentifyFaces, StartsAtTheGivenCodeAndLeavesCodedTilesAlone) {
    Faces f({{0x123456}, {0x123456}, {0x222222}, {0x222222}});
    f.board[2].face = 'Q';  // already coded: never compared, never recoded
    EXPECT_EQ(f.identifier.identifyFaces(f.board, 'K'), 'L');
    EXPECT_EQ(f.faces(), "KKQ.");
}

TEST(IdentifyFaces, StopsWhenTheByteValuesRunOut) {
    // 192 pairs of distinct noise faces: codes 'A' to 255 cover 191 groups; the last pair stays
    // uncoded rather than wrapping round to byte values such as '.'.
    constexpr std::int32_t kPairs = 192;
    // Each 22 x 27 noise face sits in a 24 x 29 cell. The 384 cells fill 16 rows of 24, and the
    // frame has one spare row plus a margin: 580 x 497 pixels.
    constexpr std::int32_t kCellW = 24, kCellH = 29, kColumns = 24;
    PixelBitmap frame(kColumns * kCellW + 4, (2 * kPairs / kColumns + 1) * kCellH + 4);
    std::mt19937 random(7);
    Board board;
    for (std::int32_t pair = 0; pair < kPairs; ++pair) {
        std::vector<Bgr> noise(22 * 27);
        for (Bgr& p : noise) p = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                  static_cast<std::uint8_t>(random())};
        for (std::int32_t copy = 0; copy < 2; ++copy) {
            const std::int32_t cell = 2 * pair + copy;
            const std::int32_t left = 2 + (cell % kColumns) * kCellW, top = 2 + (cell / kColumns) * kCellH;
            for (std::int32_t y = 0; y < 27; ++y)
                for (std::int32_t x = 0; x < 22; ++x) frame.set(left + x, top + y, noise[y * 22 + x]);
            Tile t;
            t.x = left + 23;  // the outer face image starts 23 left of and 2 above the reference point
            t.y = top + 2;
            board.push_back(t);
        }
    }
    Scene scene(std::move(frame));
    TileIdentifier identifier(scene.imaging);
    // 'A' is 65, so 191 groups use codes 65 to 255 and the returned next code is 256.
    EXPECT_EQ(identifier.identifyFaces(board, 'A'), 256);
    for (std::int32_t pair = 0; pair < kPairs; ++pair) {
        const auto a = static_cast<unsigned char>(board[2 * pair].face);
        const auto b = static_cast<unsigned char>(board[2 * pair + 1].face);
        EXPECT_EQ(a, b) << pair;
        EXPECT_EQ(a, pair < 191 ? 'A' + pair : '.') << pair;
    }
}

TEST(FaceComparison, AnswersLikeFindSubImage) {
    // Faces and copies of them with a number of pixels changed around the allowance, at every
    // offset inside the outer image, and a few degenerate sizes and settings.
    std::mt19937 random(3);
    auto noise = [&](std::int32_t w, std::int32_t h) {
        PixelBitmap b(w, h);
        for (auto& byte : b.bytes()) byte = static_cast<std::uint8_t>(random());
        return b;
    };
    long agreed = 0, alike = 0;
    for (int round = 0; round < 400; ++round) {
        const PixelBitmap outer = noise(22, 27);
        // 22 - 18 and 27 - 23 are both 4, so offsets 0 to 4 cover every place the inner image
        // fits.
        const std::int32_t ox = static_cast<std::int32_t>(random() % 5), oy = static_cast<std::int32_t>(random() % 5);
        PixelBitmap inner(18, 23);
        for (std::int32_t y = 0; y < 23; ++y)
            for (std::int32_t x = 0; x < 18; ++x) inner.set(x, y, outer.at(x + ox, y + oy));
        const int changed = 20 + round % 30;  // around the 33 pixels that 8 % of 414 allows
        for (int k = 0; k < changed; ++k) {
            const std::int32_t x = static_cast<std::int32_t>(random() % 18), y = static_cast<std::int32_t>(random() % 23);
            Bgr p = inner.at(x, y);
            // Adding 86 to 169 modulo 256 changes green by 86 to 170 either way, always beyond
            // tolerance 85. A pixel picked twice may count once, so `changed` is an upper bound.
            p.green = static_cast<std::uint8_t>(p.green + 86 + random() % 84);
            inner.set(x, y, p);
        }
        // The tolerances -1 and 255 and the allowances 0 and 100 are the degenerate settings.
        for (std::int32_t tolerance : {85, 40, 0, -1, 255}) {
            for (std::int32_t allowance : {8, 0, 100}) {
                Point centre;
                const bool expected = FindSubImage(outer, inner, tolerance, allowance, centre);
                PackedImage packedOuter, packedInner;
                packImage(outer, packedOuter);
                packImage(inner, packedInner);
                EXPECT_EQ(faceMatches(packedOuter, packedInner, tolerance, allowance), expected)
                    << round << " " << tolerance << " " << allowance;
                ++agreed;
                alike += expected ? 1 : 0;
            }
        }
    }
    // Each outcome occurs more than 400 times among the 6000 comparisons, so neither answer is
    // trivially constant.
    EXPECT_GT(alike, 400);
    EXPECT_LT(alike, agreed - 400);
}

TEST(FaceComparison, OddSizesAndEmptyImages) {
    // Template widths 1 to 9 (every tail length of the four-pixel steps) in images up to 4 wider.
    std::mt19937 random(5);
    for (std::int32_t w = 1; w <= 9; ++w) {
        for (std::int32_t extra = 0; extra <= 4; ++extra) {
            PixelBitmap image(w + extra, 6), templ(w, 4);
            for (auto& byte : image.bytes()) byte = static_cast<std::uint8_t>(random());
            for (std::int32_t y = 0; y < 4; ++y)
                for (std::int32_t x = 0; x < w; ++x) templ.set(x, y, image.at(x + extra / 2, y + 1));
            // Black here against white in the image differs by 255 per channel, so the true
            // position has exactly one mismatching pixel. With allowance 0 the answer then hinges
            // on the tail of each row.
            templ.set(w - 1, 0, {0, 0, 0});
            image.set(w - 1 + extra / 2, 1, {255, 255, 255});  // one pixel that can never match
            PackedImage pi, pt;
            packImage(image, pi);
            packImage(templ, pt);
            for (std::int32_t allowance : {0, 30}) {
                Point centre;
                const bool expected = FindSubImage(image, templ, 85, allowance, centre);
                EXPECT_EQ(faceMatches(pi, pt, 85, allowance), expected) << w << " " << extra << " " << allowance;
            }
        }
    }
    const PixelBitmap small(5, 5), large(30, 30);
    PackedImage ps, pl, pe;
    packImage(small, ps);
    packImage(large, pl);
    packImage(PixelBitmap(), pe);
    // A template larger than the image, an empty image and an empty template are each expected to
    // give no match.
    EXPECT_FALSE(faceMatches(ps, pl, 85, 8));
    EXPECT_FALSE(faceMatches(pe, ps, 85, 8));
    EXPECT_FALSE(faceMatches(ps, pe, 85, 8));
    EXPECT_TRUE(faceMatches(pl, ps, 85, 8));  // identical black images
}
