// Board reading on small scenes drawn the way the stand-in game draws its tiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "recognition/BoardReader.h"
#include "recognition/SnapshotPixels.h"
#include "tests/recognition_board/TileDrawing.h"

using namespace boardtest;

namespace {

// Origin that puts the board region at (27, 74, 802, 546) and the slots under it in a 900 x 700 frame.
constexpr Point kOrigin{40, 640};
// 640 - 566 = 74, the top row of the board region, from which placeTile measures its offset d.
constexpr std::int32_t kBoardTop = kOrigin.y - 566;

// Returns length dots with an 'X' at each listed position, so state({35}, 36) is 35 dots then 'X';
// every listed position must be below length.
std::string state(std::initializer_list<int> marked, std::size_t length = 40) {
    std::string s(length, '.');
    for (int p : marked) s[static_cast<std::size_t>(p)] = 'X';
    return s;
}

// Draws a tile on the board whose reference row lies d rows below the board capture's top.
Point placeTile(PixelBitmap& frame, std::int32_t x0, std::int32_t d, std::uint32_t design) {
    // The scan reports a tile 5 rows below its edge row, so drawing the edge 5 rows higher puts
    // the read reference row exactly d rows below kBoardTop, and the layer the reader gives it is
    // layerForOffset(d).
    return drawTile(frame, x0, kBoardTop + d - 5, design);
}

// Members are constructed in declaration order, so scene, board and hints already exist when
// reader's constructor receives scene.imaging, board and hints; the tests then inspect board and
// hints after each reader call.
struct Reader {
    explicit Reader(PixelBitmap frame) : scene(std::move(frame)), reader(scene.imaging, board, hints) {}
    Scene scene;
    Board board;
    std::vector<Point> hints;
    BoardReader reader;
};

// Only position and layer are set; every other field keeps Tile's defaults, which the
// classification and matching tests then overwrite through the reader.
Tile at(Point p, std::int32_t layer = 1) {
    Tile t;
    t.x = p.x;
    t.y = p.y;
    t.layer = layer;
    return t;
}

}  // namespace

TEST(LayerForOffset, FollowsTheTableExactly) {
    const struct {
        std::int32_t d;
        std::int32_t layer;
    } cases[] = {{17, 1},  {18, 0},  {16, 0},  {417, 1}, {8, 2},   {408, 2}, {21, 3},   {57, 3},    {66, 3},
                 {377, 3}, {123, 4}, {168, 4}, {301, 4}, {115, 5}, {0, 0},   {-1, 0},   {-1000, 0}, {419, 0},
                 {420, 0}, {5000, 0}};
    // Besides listed rows, offsets outside the table such as -1, -1000, 419 and 5000 must map to
    // layer 0.
    for (const auto& c : cases) EXPECT_EQ(BoardReader::layerForOffset(c.d), c.layer) << "d = " << c.d;

    // Every listed row of layers 1 to 3 lies about 22.2 rows from the next of its layer.
    std::int32_t count[6] = {};
    // Every offset from 0 to 419 is counted under its layer, so the array needs an entry for each
    // layer from 0 to 5.
    for (std::int32_t d = 0; d < 420; ++d) ++count[BoardReader::layerForOffset(d)];
    // 19 + 19 + 18 + 3 + 1 = 60 of the 420 offsets carry a layer; the other 360 give 0.
    EXPECT_EQ(count[1], 19);
    EXPECT_EQ(count[2], 19);
    EXPECT_EQ(count[3], 18);
    EXPECT_EQ(count[4], 3);
    EXPECT_EQ(count[5], 1);
}

TEST(ScanTileEdges, CountsFacePixelsWithNonFaceAboveAndNeedsATerminator) {
    const struct {
        const char* name;
        std::int32_t start;
        std::int32_t length;
        std::int32_t faceAbove;  // run pixels, from its start, that have face pixels above them
        bool tile;
    } cases[] = {
        {"19 pixels", 5, 19, 0, false},
        {"20 pixels", 5, 20, 0, true},
        {"reaches the right border", 40, 20, 0, false},
        {"pixels 0 and 1 are not examined (21)", 0, 21, 0, false},
        {"pixels 0 and 1 are not examined (22)", 0, 22, 0, true},
        {"30 pixels, 10 under face", 5, 30, 10, true},
        {"30 pixels, 11 under face", 5, 30, 11, false},
    };
    constexpr std::int32_t kRow = 12;  // d = 17: layer 1
    // Worked cases: a run of 21 starting at column 0 counts only columns 2 to 20, which is 19, too
    // few, while 22 counts 20; a run from 40 to 59 fills the capture to its last column, so no
    // non-face pixel ends it; 30 pixels with 11 under face count 19.
    for (const auto& c : cases) {
        Reader r(blankFrame(100, 100));
        // A 60 by 14 capture of background, so only the painted run and the row above it can be
        // face.
        PixelBitmap capture(60, 14, kBackground);
        fill(capture, c.start, kRow, c.start + c.length - 1, kRow, kEdgeFace);
        fill(capture, c.start, kRow - 1, c.start + c.faceAbove - 1, kRow - 1, kEdgeFace);
        // The offsets 100 and 200 are added to every reported position, which is what the x and y
        // checks below include.
        r.reader.scanTileEdges(capture, 100, 200);
        ASSERT_EQ(r.board.size(), c.tile ? 1u : 0u) << c.name;
        if (!c.tile) continue;
        const Tile& t = r.board[0];
        // The run's first non-face pixel is at start + length, and the tile lies 5 columns left of
        // it; start 5 and length 20 give x = 100 + 25 - 5 = 120.
        EXPECT_EQ(t.x, 100 + c.start + c.length - 5) << c.name;
        // The reference row is 5 rows below the edge row: 200 + 12 + 5 = 217.
        EXPECT_EQ(t.y, 200 + kRow + 5) << c.name;
        EXPECT_EQ(t.layer, 1) << c.name;
        // A freshly scanned tile is expected free, present, not held and with no face read yet.
        EXPECT_TRUE(t.free && t.present && !t.held && t.face == '.') << c.name;
    }
}

TEST(ScanTileEdges, SkipsRowZeroAndAppendsInScanOrder) {
    Reader r(blankFrame(100, 100));
    PixelBitmap capture(120, 40, kBackground);
    fill(capture, 3, 0, 40, 0, kEdgeFace);    // row 0 is only the row above row 1
    fill(capture, 60, 25, 90, 25, kEdgeFace);  // later row, further right
    fill(capture, 5, 20, 30, 20, kEdgeFace);
    fill(capture, 50, 20, 75, 20, kEdgeFace);
    r.reader.scanTileEdges(capture, 0, 0);
    // Row 0 is never scanned as an edge row, so its 38-pixel run yields nothing; row 20 gives runs
    // 5..30 and 50..75, ended at 31 and 76, hence x 26 and 71 at y 25, and row 25's run 60..90
    // follows, ended at 91, giving (86, 30). Rows come in order, and left to right within a row.
    ASSERT_EQ(r.board.size(), 3u);
    EXPECT_EQ(r.board[0].position(), (Point{26, 25}));
    EXPECT_EQ(r.board[1].position(), (Point{71, 25}));
    EXPECT_EQ(r.board[2].position(), (Point{86, 30}));
    EXPECT_EQ(r.board[2].layer, 2);  // d = 30
}

// The scan's rule pixel by pixel, as a reference for the sampled scan.
std::vector<Point> referenceEdges(const PixelBitmap& capture) {
    // A pixel is face colour when red, green and blue are each within 5 of 230, 229 and 207.
    auto face = [&](std::int32_t x, std::int32_t y) {
        const Bgr p = capture.at(x, y);
        return std::abs(p.red - 230) <= 5 && std::abs(p.green - 229) <= 5 && std::abs(p.blue - 207) <= 5;
    };
    std::vector<Point> found;
    // Rows start at 1 so that row r - 1 always exists; columns start at 2, matching the two
    // unexamined pixels in the earlier test.
    for (std::int32_t r = 1; r < capture.height(); ++r) {
        std::int32_t run = 0;
        for (std::int32_t p = 2; p < capture.width(); ++p) {
            if (face(p, r)) {
                // A face pixel with face above neither adds to the run nor ends it, so a run may
                // pass under another tile's face.
                if (!face(p, r - 1)) ++run;
            } else {
                // Only a non-face pixel can end a run, so a run reaching the last column is never
                // recorded; any non-face pixel resets the count whether or not a tile was found.
                if (run >= 20) found.push_back({p - 5, r + 5});
                run = 0;
            }
        }
    }
    return found;
}

TEST(ScanTileEdges, SameTilesAsThePixelByPixelRuleOnRandomRows) {
    std::mt19937 random(42);
    // The palette mixes the face colour, several colours near it, the face body and the
    // background, so runs are broken and face-above checks fail in varied ways.
    const Bgr nearColours[] = {kEdgeFace,         {202, 224, 225},   {212, 234, 235}, {201, 229, 230},
                               {207, 235, 230},   {207, 229, 224},   kFaceBody,       kBackground};
    long tiles = 0;
    for (int round = 0; round < 60; ++round) {
        // Widths from 40 to 239 make runs end at many different distances from the right border.
        const std::int32_t width = 40 + static_cast<std::int32_t>(random() % 200);
        PixelBitmap capture(width, 30, kBackground);
        for (std::int32_t y = 0; y < capture.height(); ++y) {
            for (std::int32_t x = 0; x < width;) {
                const std::int32_t length = 1 + static_cast<std::int32_t>(random() % 45);
                // Half the runs are exact face colour, so runs of 20 or more counted pixels are
                // common enough to test.
                const Bgr colour = random() % 2 ? kEdgeFace : nearColours[random() % 8];
                for (std::int32_t i = 0; i < length && x < width; ++i, ++x) capture.set(x, y, colour);
            }
        }
        Reader r(blankFrame(10, 10));
        r.reader.scanTileEdges(capture, 0, 0);
        const std::vector<Point> expected = referenceEdges(capture);
        // Both the count and the order of tiles must match the reference, since the scan appends
        // in scan order.
        ASSERT_EQ(r.board.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r.board[i].position(), expected[i]) << round;
        tiles += static_cast<long>(expected.size());
    }
    EXPECT_GT(tiles, 100);  // the rounds do exercise the rule
}

TEST(HasSideLine, NeedsFiveOnePixelWideSidePixelsWithoutAWiderRunBetween) {
    const Region region{100, 100, 110, 140};
    const struct {
        const char* name;
        std::vector<Region> paint;
        bool expected;
    } cases[] = {
        {"five rows", {{105, 110, 105, 114}}, true},
        {"four rows", {{105, 110, 105, 113}}, false},
        {"two pixels wide", {{105, 110, 106, 120}}, false},
        {"five rows in two pieces", {{105, 110, 105, 111}, {103, 130, 103, 132}}, true},
        {"wide pair resets the count", {{105, 110, 105, 112}, {107, 113, 108, 113}, {105, 114, 105, 117}}, false},
        {"first column is not examined", {{100, 110, 100, 130}}, false},
        {"last column is not examined", {{110, 110, 110, 130}}, false},
        {"side pixel in the first column is a neighbour", {{100, 110, 101, 114}}, false},
    };
    // Worked cases: two rows at column 105 and three at column 103 make five, as the count carries
    // across rows; in the wide-pair case three pixels count, the two-pixel pair resets to 0, and
    // the next four reach only 4; columns 100 and 110 are the region's left and right and are not
    // examined, and column 101 has a side neighbour at 100.
    for (const auto& c : cases) {
        PixelBitmap frame = blankFrame(200, 200);
        for (const Region& p : c.paint) fill(frame, p.left, p.top, p.right, p.bottom, kSide);
        Reader r(std::move(frame));
        EXPECT_EQ(r.reader.hasSideLine(region), c.expected) << c.name;
    }
    // Regions reaching outside the snapshot read nothing there.
    PixelBitmap frame = blankFrame(200, 200);
    // Column 1, rows 0 to 10, each pixel with background on both sides.
    fill(frame, 1, 0, 1, 10, kSide);
    Reader r(std::move(frame));
    // The region reaches past the frame's top and left, yet column 1 lies inside it (columns -4 to
    // 2 are examined) and rows 0 to 4 already give five pixels.
    EXPECT_TRUE(r.reader.hasSideLine({-5, -20, 3, 8}));
    // The region reaches past the frame's right and bottom but covers only blank pixels; pixels
    // outside the snapshot count as non-side.
    EXPECT_FALSE(r.reader.hasSideLine({150, 150, 400, 400}));
    // A region entirely outside the snapshot finds nothing.
    EXPECT_FALSE(r.reader.hasSideLine({-400, -400, -300, -300}));
}

// Frames sprinkled with pixels in and near the side colour, and regions of every width from 1 to
// 24 anywhere on and off them (near the right edge too), against the rule pixel by pixel.
TEST(HasSideLine, SameAsThePixelByPixelRuleOnRandomFrames) {
    std::mt19937 random(11);
    // kSide appears twice to weight the draw, and the near colours test the edge of the tolerance
    // of 8.
    const Bgr colours[] = {kSide, kSide, {153, 115, 121}, {152, 123, 129}, {161, 132, 129}, kBackground, kFaceBody};
    int lines = 0;
    for (int round = 0; round < 40; ++round) {
        const std::int32_t width = 30 + static_cast<std::int32_t>(random() % 40);
        PixelBitmap frame(width, 60, kBackground);
        for (std::int32_t y = 0; y < frame.height(); ++y)
            for (std::int32_t x = 0; x < width; ++x)
                if (random() % 3 == 0) frame.set(x, y, colours[random() % 7]);
        Reader r(frame);
        auto side = [&](std::int32_t x, std::int32_t y) {
            // Points outside the frame are never side pixels, matching how the reader treats
            // regions that reach outside the snapshot.
            if (!frame.contains(x, y)) return false;
            const Bgr p = frame.at(x, y);
            return std::abs(p.blue - 161) <= 8 && std::abs(p.green - 123) <= 8 && std::abs(p.red - 129) <= 8;
        };
        for (int k = 0; k < 50; ++k) {
            // Regions start up to 10 pixels beyond each edge and span 1 to 24 columns and 1 to 30
            // rows, so many lie partly or wholly outside the frame.
            const std::int32_t left = static_cast<std::int32_t>(random() % (width + 20)) - 10;
            const std::int32_t top = static_cast<std::int32_t>(random() % 70) - 10;
            const Region region{left, top, left + static_cast<std::int32_t>(random() % 24),
                                top + static_cast<std::int32_t>(random() % 30)};
            bool expected = false;
            std::int32_t counter = 0;
            for (std::int32_t y = region.top; y <= region.bottom && !expected; ++y)
                for (std::int32_t x = region.left + 1; x < region.right && !expected; ++x) {
                    if (!side(x, y)) continue;
                    // A side pixel with a side neighbour on either side resets the counter, any
                    // other side pixel adds one; non-side pixels change nothing, and the count
                    // runs on across rows until it reaches 5.
                    counter = side(x - 1, y) || side(x + 1, y) ? 0 : counter + 1;
                    expected = counter >= 5;
                }
            ASSERT_EQ(r.reader.hasSideLine(region), expected)
                << "round " << round << " region " << region.left << "," << region.top << "," << region.right << ","
                << region.bottom;
            lines += expected ? 1 : 0;
        }
    }
    // 40 rounds of 50 regions make 2000 checks; requiring more than 100 and fewer than 1900 lines
    // means both answers occur often.
    EXPECT_GT(lines, 100);  // the rounds do find lines
    EXPECT_LT(lines, 1900);
}

// Counts of a key colour in regions on and off random frames, with limits, against a count pixel by pixel.
TEST(CountKeyInRegion, SameAsCountingPixelByPixel) {
    std::mt19937 random(12);
    constexpr ColourKey kKey = ColourKey::from(0xBCDAE6, 18);
    const Bgr colours[] = {{188, 218, 230}, {206, 236, 248}, {188, 218, 249}, {170, 200, 212}, kBackground};
    long counted = 0;
    for (int round = 0; round < 30; ++round) {
        const std::int32_t width = 20 + static_cast<std::int32_t>(random() % 60);
        PixelBitmap frame(width, 40, kBackground);
        for (std::int32_t y = 0; y < frame.height(); ++y)
            for (std::int32_t x = 0; x < width; ++x) frame.set(x, y, colours[random() % 5]);
        for (int k = 0; k < 60; ++k) {
            const std::int32_t left = static_cast<std::int32_t>(random() % (width + 20)) - 10;
            const std::int32_t top = static_cast<std::int32_t>(random() % 50) - 10;
            const Region region{left, top, left + static_cast<std::int32_t>(random() % 40),
                                top + static_cast<std::int32_t>(random() % 12)};
            // Limits run from -2 to 77, so zero, negative, small and unreached limits all occur.
            const std::int32_t limit = static_cast<std::int32_t>(random() % 80) - 2;
            std::int32_t all = 0;
            for (std::int32_t y = region.top; y <= region.bottom; ++y)
                for (std::int32_t x = region.left; x <= region.right; ++x)
                    all += frame.contains(x, y) && kKey.matches(frame.row(y) + 3 * x) ? 1 : 0;
            // A limit of 0 or below gives 0; otherwise the count is capped, so 12 matching pixels
            // with limit 5 give 5.
            const std::int32_t expected = limit <= 0 ? 0 : std::min(all, limit);
            ASSERT_EQ(countKeyInRegion(frame, kKey, region, limit), expected)
                << "round " << round << " limit " << limit << " region " << region.left << "," << region.top << ","
                << region.right << "," << region.bottom;
            counted += expected;
        }
    }
    // 30 rounds of 60 regions; more than 10000 counted pixels shows the key does match the
    // palette.
    EXPECT_GT(counted, 10000);
}

TEST(ClassifyTiles, GeometricTestsAgainstOtherTiles) {
    const struct {
        const char* name;
        std::int32_t dx, dy;
        bool sameLayer;
        bool left, right, covered;
    } cases[] = {
        {"same layer 40 left", -40, 0, true, true, false, false},
        {"same layer 40 right", 40, 0, true, false, true, false},
        {"different layer 40 left", -40, 0, false, false, false, false},
        {"different layer 40 right", 40, 0, false, false, false, false},
        {"right box corner (37, -32)", 37, -32, true, false, true, false},
        {"right box corner (42, 36)", 42, 36, true, false, true, false},
        {"right of the box (43, 0)", 43, 0, true, false, false, false},
        {"left of the box (-36, 0)", -36, 0, true, false, false, false},
        {"above the box (40, -33)", 40, -33, true, false, false, false},
        {"left box corner (-42, 36)", -42, 36, true, true, false, false},
        {"on top (12, 14)", 12, 14, false, false, false, true},
        {"on top, same layer (12, 13)", 12, 13, true, false, false, true},
        {"cover corner (10, 11)", 10, 11, false, false, false, true},
        {"cover corner (14, 17)", 14, 17, false, false, false, true},
        {"cover miss (15, 14)", 15, 14, false, false, false, false},
        {"cover miss (9, 14)", 9, 14, false, false, false, false},
        {"cover miss (12, 18)", 12, 18, false, false, false, false},
        {"cover miss (12, 10)", 12, 10, false, false, false, false},
    };
    // From the cases: a same-layer tile 40 to either side blocks that side and one on another
    // layer does not; right blocking holds at the corners (37, -32) and (42, 36) but not at (43,
    // 0) or (40, -33); covering holds from (10, 11) to (14, 17) whatever the layer, but not one
    // step beyond on any side.
    for (const auto& c : cases) {
        PixelBitmap frame = blankFrame();
        const Point t = drawTile(frame, 300, 300, 0x123456);  // drawn alone: its pixel probes find it open
        Reader r(std::move(frame));
        r.board.push_back(at(t, 1));
        // The second tile takes layer 1 when sameLayer, otherwise layer 2.
        r.board.push_back(at({t.x + c.dx, t.y + c.dy}, c.sameLayer ? 1 : 2));
        r.reader.classifyTiles();
        const Tile& read = r.board[0];
        EXPECT_EQ(read.blockedLeft, c.left) << c.name;
        EXPECT_EQ(read.blockedRight, c.right) << c.name;
        EXPECT_EQ(read.covered, c.covered) << c.name;
        // Only one side is ever blocked in these cases, so free here is just the opposite of
        // covered.
        EXPECT_EQ(read.free, !c.covered) << c.name;
    }
}

TEST(ClassifyTiles, BothSidesBlockedIsNotFreeEvenUncovered) {
    PixelBitmap frame = blankFrame();
    const Point t = drawTile(frame, 300, 300, 0x123456);
    Reader r(std::move(frame));
    // Two same-layer tiles 40 to the left and 40 to the right, with no tile over the target.
    r.board = {at(t), at({t.x - 40, t.y}), at({t.x + 40, t.y})};
    r.reader.classifyTiles();
    EXPECT_TRUE(r.board[0].blockedLeft && r.board[0].blockedRight);
    EXPECT_FALSE(r.board[0].covered);
    EXPECT_FALSE(r.board[0].free);
}

TEST(ClassifyTiles, PixelProbes) {
    // Paint offsets are relative to the face's top-left pixel (X0, R) of a tile drawn alone.
    struct Paint {
        Region rect;
        Bgr colour;
    };
    const struct {
        const char* name;
        std::vector<Paint> paint;
        bool left, right, covered, free;
    } cases[] = {
        {"alone", {}, false, false, false, true},
        {"side line on the right", {{{38, 5, 38, 10}, kSide}}, false, true, false, true},
        {"no side colour on the right", {{{36, 28, 37, 28}, kBand}}, false, true, false, true},
        {"touching face, 3 pixels", {{{41, 8, 42, 8}, kNeighbourFace}, {{41, 20, 41, 20}, kNeighbourFace}},
         false, true, false, true},
        {"touching face, 2 pixels", {{{41, 8, 42, 8}, kNeighbourFace}}, false, false, false, true},
        {"side line on the left", {{{-3, 5, -3, 9}, kSide}}, true, false, false, true},
        {"both sides by probes",
         {{{-3, 5, -3, 9}, kSide}, {{36, 28, 37, 28}, kBand}}, true, true, false, false},
        {"3 side pixels over the face",
         {{{5, 10, 5, 10}, kSide}, {{9, 10, 9, 10}, kSide}, {{13, 10, 13, 10}, kSide}}, false, false, true, false},
        {"2 side pixels over the face", {{{5, 10, 5, 10}, kSide}, {{9, 10, 9, 10}, kSide}}, false, false, false, true},
        {"no face body under the edge", {{{0, 1, 32, 30}, {90, 40, 120}}}, false, false, false, false},
    };
    // From the cases: five or six side pixels at column 38 or -3 block that side; kBand at row 28,
    // columns 36 and 37, blocks the right; three neighbour-face pixels beyond column 40 block the
    // right but two do not; three side pixels over the face cover it but two do not; repainting
    // the face body leaves the tile not free with no flag set.
    for (const auto& c : cases) {
        PixelBitmap frame = blankFrame();
        const Point t = drawTile(frame, 300, 300, 0x123456);
        for (const Paint& p : c.paint)
            fill(frame, 300 + p.rect.left, 300 + p.rect.top, 300 + p.rect.right, 300 + p.rect.bottom, p.colour);
        Reader r(std::move(frame));
        r.board.push_back(at(t));
        r.reader.classifyTiles();
        const Tile& read = r.board[0];
        EXPECT_EQ(read.blockedLeft, c.left) << c.name;
        EXPECT_EQ(read.blockedRight, c.right) << c.name;
        EXPECT_EQ(read.covered, c.covered) << c.name;
        EXPECT_EQ(read.free, c.free) << c.name;
    }
}

TEST(MarkMatchable, PairsFreeTilesWithEqualFaces) {
    Reader r(blankFrame(100, 100));
    auto tile = [](std::int32_t x, bool free, char face) {
        Tile t = at({x, 50});
        t.free = free;
        t.face = face;
        return t;
    };
    r.board = {tile(10, true, 'C'), tile(50, true, 'C'), tile(90, true, '.'), tile(130, true, '.'),
               tile(170, false, 'D'), tile(210, true, 'D'), tile(250, true, 'E')};
    r.board[4].face = 'D';  // a face on a blocked tile does not make its twin matchable
    r.reader.markMatchable();
    // Tiles 0 and 1 are free with face 'C'; the two '.' faces do not pair, tile 4 is not free, so
    // tile 5 has no free twin, and 'E' appears once.
    const bool expected[] = {true, true, false, false, false, false, false};
    for (std::size_t i = 0; i < r.board.size(); ++i) EXPECT_EQ(r.board[i].matchable, expected[i]) << i;
}

TEST(ReadBoard, RowWithATileOnTop) {
    PixelBitmap frame = blankFrame();
    const Point left = placeTile(frame, 200, 17, 0x111111);
    const Point middle = placeTile(frame, 240, 17, 0x222222);
    // The outer tiles share a design, so their faces should read the same and make a pair.
    const Point right = placeTile(frame, 280, 17, 0x111111);
    // Placed 12 columns right and 13 rows below the middle tile, inside the covering box from the
    // classification test, and on layer 2 since d = 30.
    const Point top = placeTile(frame, 252, 30, 0x333333);
    // The stand-in repaints every top edge last.
    for (Point p : {left, middle, right, top}) {
        const Point c = faceCorner(p);
        // Paints a 33-pixel edge row, c.x to c.x + 32, at each face corner.
        fill(frame, c.x, c.y, c.x + 32, c.y, kEdgeFace);
    }
    Reader r(std::move(frame));
    // No slot is flagged, so only board tiles are read.
    r.reader.readBoard(kOrigin, state({}));

    ASSERT_EQ(r.board.size(), 4u);
    const struct {
        Point at;
        std::int32_t layer;
        bool free, covered;
        char face;
        bool matchable;
    } expected[] = {{left, 1, true, false, 'A', true},
                    {middle, 1, false, true, '.', false},
                    {right, 1, true, false, 'A', true},
                    {top, 2, true, false, '.', false}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Tile& t = r.board[i];
        EXPECT_EQ(t.position(), expected[i].at) << i;
        EXPECT_EQ(t.layer, expected[i].layer) << i;
        EXPECT_EQ(t.free, expected[i].free) << i;
        EXPECT_EQ(t.covered, expected[i].covered) << i;
        EXPECT_EQ(t.face, expected[i].face) << i;
        EXPECT_EQ(t.matchable, expected[i].matchable) << i;
        EXPECT_FALSE(t.held) << i;
    }
    // The middle tile has same-layer tiles 40 to each side, so both sides are blocked.
    EXPECT_TRUE(r.board[1].blockedLeft && r.board[1].blockedRight);
    EXPECT_TRUE(r.hints.empty());
}

TEST(ReadBoard, HoldingSlotsChosenByTheStateString) {
    const struct {
        const char* name;
        std::vector<int> marked;
        int drawn;  // layout whose slots hold a tile: 3, 2 or 1 slots
        std::size_t held;
    } cases[] = {
        {"three slots", {36}, 3, 3},
        {"two slots", {35}, 2, 2},
        {"single slot", {29}, 1, 1},
        {"36 and 29: three slots", {36, 29}, 3, 3},
        {"35 and 29: two slots", {35, 29}, 2, 2},
        {"no slot flagged", {}, 3, 0},
    };
    for (const auto& c : cases) {
        // Draws the slot layout for the wanted count: position 36 gives three slots, 35 gives two,
        // 29 gives one.
        const std::string drawnState = state({c.drawn == 3 ? 36 : c.drawn == 2 ? 35 : 29});
        const std::vector<Region> slots = BoardReader::holdingSlots(kOrigin, drawnState);
        ASSERT_EQ(slots.size(), static_cast<std::size_t>(c.drawn)) << c.name;
        PixelBitmap frame = blankFrame();
        std::vector<Point> refs;
        for (std::size_t k = 0; k < slots.size(); ++k)
            refs.push_back(drawTile(frame, slots[k].left + 6, slots[k].top + 4, 0x100 * (k + 1)));
        // A board tile at d = 61 shows where held tiles sit in the output relative to board tiles.
        const Point onBoard = placeTile(frame, 400, 61, 0x444444);
        Reader r(std::move(frame));
        std::string state(40, '.');
        for (int p : c.marked) state[static_cast<std::size_t>(p)] = 'X';
        r.reader.readBoard(kOrigin, state);

        // The cases show 36 taking precedence over 29, and 35 over 29, and no flagged position
        // reading no held tiles even with slots drawn.
        ASSERT_EQ(r.board.size(), c.held + 1) << c.name;
        for (std::size_t k = 0; k < c.held; ++k) {
            // Held tiles come first, in slot order, each free and at the position drawn.
            EXPECT_TRUE(r.board[k].held) << c.name << " slot " << k;
            EXPECT_TRUE(r.board[k].free) << c.name << " slot " << k;
            EXPECT_EQ(r.board[k].position(), refs[k]) << c.name << " slot " << k;
        }
        EXPECT_FALSE(r.board.back().held) << c.name;
        EXPECT_EQ(r.board.back().position(), onBoard) << c.name;
    }
}

TEST(ReadBoard, StateStringLength) {
    PixelBitmap frame = blankFrame();
    const Point ref = placeTile(frame, 400, 61, 0x444444);
    Reader r(std::move(frame));
    r.reader.readBoard(kOrigin, state({}));
    ASSERT_EQ(r.board.size(), 1u);
    // A leftover hint, to show the next reading clears it.
    r.hints.push_back({1, 2});

    // Too short: an invalid argument, with the outputs emptied as at the start of every reading.
    EXPECT_THROW(r.reader.readBoard(kOrigin, std::string(35, '.')), std::invalid_argument);
    // The board from the previous reading is gone even though this one threw.
    EXPECT_TRUE(r.board.empty());
    EXPECT_TRUE(r.hints.empty());

    // 36 characters are enough; position 36 then counts as not flagged.
    std::string shortState = state({35}, 36);
    EXPECT_NO_THROW(r.reader.readBoard(kOrigin, shortState));
    ASSERT_EQ(r.board.size(), 1u);
    // The same tile is read again, with no held tiles since position 35 alone was flagged.
    EXPECT_EQ(r.board[0].position(), ref);
}

TEST(ReadBoard, HintPointsFromGreenClusters) {
    PixelBitmap frame = blankFrame();
    fill(frame, 200, 300, 202, 302, kHint);  // 9 pixels
    fill(frame, 300, 300, 302, 301, kHint);  // 6 pixels, 100 to the right
    // Clusters of 6 or 9 pixels give hints, while this one of 4 gives none.
    fill(frame, 600, 450, 601, 451, kHint);  // 4 pixels: too few
    // The board region ends at column 40 + 762 = 802 and row 640 - 94 = 546, so rows 600 to 610
    // lie below it.
    fill(frame, 700, 600, 710, 610, kHint);  // outside the board region
    Reader r(std::move(frame));
    r.reader.readBoard(kOrigin, state({}));
    ASSERT_EQ(r.hints.size(), 2u);
    EXPECT_EQ(r.hints[0], (Point{201, 301}));
    EXPECT_EQ(r.hints[1], (Point{301, 301}));

    // The next reading replaces them.
    fill(r.scene.frame(), 0, 0, 899, 699, kBackground);
    r.scene.snap();
    r.reader.readBoard(kOrigin, state({}));
    EXPECT_TRUE(r.hints.empty());
}

TEST(ReadBoard, DisplayCopyIsTheBoardRegion) {
    PixelBitmap frame = blankFrame();
    placeTile(frame, 400, 61, 0x444444);
    // Scattered pixels of varying colour, so a copy taken from the wrong place would differ.
    for (std::int32_t i = 0; i < 800; ++i) frame.set(i, (i * 7) % 700, {static_cast<std::uint8_t>(i), 9, 99});
    Reader r(frame);
    r.reader.readBoard(kOrigin, state({}));
    // With origin (40, 640) this is (27, 74, 802, 546), as the comment on kOrigin states.
    const Region expected{kOrigin.x - 13, kOrigin.y - 566, kOrigin.x + 762, kOrigin.y - 94};
    EXPECT_EQ(r.reader.displayRegion(), expected);
    // Region bounds are inclusive: 802 - 27 + 1 = 776 columns and 546 - 74 + 1 = 473 rows.
    ASSERT_EQ(r.reader.displayCopy().width(), 776);
    ASSERT_EQ(r.reader.displayCopy().height(), 473);
    bool same = true;
    for (std::int32_t y = 0; y < 473 && same; ++y)
        for (std::int32_t x = 0; x < 776 && same; ++x) same = r.reader.displayCopy().at(x, y) == frame.at(x + 27, y + 74);
    EXPECT_TRUE(same);
}

TEST(ReadBoard, BoardRegionReachingOutsideTheSnapshot) {
    // The origin near the window's top-left corner: most of the board region lies outside.
    PixelBitmap frame = blankFrame(400, 300);
    const Point ref = drawTile(frame, 100, 100, 0x555555);
    Reader r(std::move(frame));
    // Origin (5, 250) puts the region at (-8, -316, 767, 156), so the tile at (100, 100) is inside
    // and most of the region is not.
    const Point origin{5, 250};
    r.reader.readBoard(origin, state({36}));
    ASSERT_EQ(r.board.size(), 1u);
    // Position 36 flags three slots, yet only the board tile is read.
    EXPECT_EQ(r.board[0].position(), ref);
    // The copy keeps the full region width even where the region lies outside the snapshot.
    EXPECT_EQ(r.reader.displayCopy().width(), 776);

    // An origin that puts everything outside the snapshot reads an empty board.
    r.reader.readBoard({-5000, -5000}, state({36}));
    EXPECT_TRUE(r.board.empty());
    r.reader.readBoard({50000, 50000}, state({29}));
    EXPECT_TRUE(r.board.empty());
    // Extreme coordinates must also yield an empty board.
    r.reader.readBoard({INT32_MAX, INT32_MIN}, state({36}));
    EXPECT_TRUE(r.board.empty());
    // With no part of the region inside the snapshot, the display copy ends up empty.
    EXPECT_TRUE(r.reader.displayCopy().empty());
}

