#include "recognition/BoardReader.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "imaging/BitmapOps.h"
#include "imaging/ScreenSource.h"
#include "imaging/SubImageSearch.h"
#include "recognition/SnapshotPixels.h"

namespace {

constexpr ColourKey kEdgeFace = ColourKey::from(makeColour(230, 229, 207), 5);
constexpr ColourKey kSide = ColourKey::from(0xA17B81, 8);
constexpr ColourKey kNeighbourFace = ColourKey::from(0xBCDAE6, 18);
constexpr ColourKey kFaceBody = ColourKey::from(0xCDE2E6, 7);
constexpr Colour kHintColour = 0x47C384;
constexpr std::int32_t kHintTolerance = 5;
constexpr std::int32_t kHintProximity = 65;
constexpr std::int32_t kHintMinimumPixels = 5;

constexpr std::int32_t kMinimumEdgeRun = 20;
// How far the probes and face images of a tile reach beyond the capture its edge was found in:
// its reference point lies up to 5 rows below the capture, and the probes end 35 rows below it
// (sideways they reach less: 18 columns left, 9 right).
constexpr std::int32_t kProbeReach = 40;

constexpr std::int32_t kLayerTableSize = 420;

constexpr std::array<std::int8_t, kLayerTableSize> buildLayerTable() {
    std::array<std::int8_t, kLayerTableSize> table{};
    constexpr std::int32_t layer1[] = {17,  39,  61,  83,  106, 128, 150, 172, 195, 217,
                                       239, 261, 283, 306, 328, 350, 372, 395, 417};
    constexpr std::int32_t layer2[] = {8,   30,  52,  75,  97,  119, 141, 163, 186, 208,
                                       230, 252, 275, 297, 319, 341, 363, 386, 408};
    constexpr std::int32_t layer3[] = {21,  43,  57,  66,  88,  110, 132, 155, 177,
                                       199, 221, 243, 266, 288, 310, 332, 355, 377};
    constexpr std::int32_t layer4[] = {123, 168, 301};
    for (std::int32_t d : layer1) table[d] = 1;
    for (std::int32_t d : layer2) table[d] = 2;
    for (std::int32_t d : layer3) table[d] = 3;
    for (std::int32_t d : layer4) table[d] = 4;
    table[115] = 5;
    return table;
}

constexpr std::array<std::int8_t, kLayerTableSize> kLayerTable = buildLayerTable();

// The tile edges in row r of the capture, left to right, each given by the column just after it.
// A tile edge is a maximal stretch of edge-face pixels in a row (pixels from 2 on), ended by a
// non-face pixel inside the row, in which at least 20 pixels have a non-face pixel above; the
// first row has none. Such a stretch is at least 20 pixels long and so contains a column that is
// a multiple of 16: only those columns are tested first, and a stretch is measured only around a hit.
void findEdgeEnds(const PixelBitmap& capture, std::int32_t r, std::vector<std::int32_t>& ends) {
    constexpr std::int32_t kSampleStep = 16;
    static_assert(kSampleStep <= kMinimumEdgeRun);
    ends.clear();
    const std::int32_t width = capture.width();
    if (width < 3 || r < 1 || r >= capture.height()) return;
    const std::uint8_t* row = capture.row(r);
    const std::uint8_t* above = capture.row(r - 1);
    auto face = [row](std::int32_t p) { return kEdgeFace.matches(row + static_cast<std::size_t>(p) * 3); };
    std::int32_t scanned = 1;  // pixels up to here belong to stretches already measured
    for (std::int32_t s = kSampleStep; s < width; s += kSampleStep) {
        if (s <= scanned || !face(s)) continue;
        std::int32_t first = s;
        while (first > 2 && face(first - 1)) --first;
        std::int32_t end = s + 1;  // first pixel after the stretch
        while (end < width && face(end)) ++end;
        scanned = end;
        if (end >= width) break;  // no terminating pixel: dropped
        std::int32_t count = 0;
        for (std::int32_t p = first; p < end; ++p) {
            count += kEdgeFace.matches(above + static_cast<std::size_t>(p) * 3) ? 0 : 1;
        }
        if (count >= kMinimumEdgeRun) ends.push_back(end);
    }
}

char stateAt(std::string_view state, std::size_t position) {
    return position < state.size() ? state[position] : '.';
}

}  // namespace

BoardReader::BoardReader(ScreenImaging& imaging, Board& board, std::vector<Point>& hintPoints)
    : imaging_(imaging), board_(board), hintPoints_(hintPoints), identifier_(imaging) {}

Region BoardReader::boardRegion(Point origin) {
    return {origin.x - 13, origin.y - 566, origin.x + 762, origin.y - 94};
}

Region BoardReader::readArea(Point origin) {
    Region area = boardRegion(origin);
    for (const std::size_t layout : {29u, 35u, 36u}) {
        std::string state(36 + 1, '.');
        state[layout] = 'X';
        for (const Region& slot : holdingSlots(origin, state)) area = boundingRegion(area, slot);
    }
    return growRegion(area, kProbeReach);
}

std::vector<Region> BoardReader::holdingSlots(Point origin, std::string_view screenState) {
    const std::int32_t x = origin.x;
    const std::int32_t y = origin.y;
    std::vector<Region> slots;
    if (stateAt(screenState, 36) == 'X') {
        for (std::int32_t k = 0; k < 3; ++k) slots.push_back({x + 275 + 65 * k, y - 87, x + 332 + 65 * k, y - 68});
    } else if (stateAt(screenState, 35) == 'X') {
        for (std::int32_t k = 0; k < 2; ++k) slots.push_back({x + 308 + 65 * k, y - 87, x + 367 + 65 * k, y - 65});
    } else if (stateAt(screenState, 29) == 'X') {
        slots.push_back({x + 335, y - 87, x + 396, y - 62});
    }
    return slots;
}

std::int32_t BoardReader::layerForOffset(std::int32_t d) {
    if (d < 0 || d >= kLayerTableSize) return 0;
    return kLayerTable[static_cast<std::size_t>(d)];
}

void BoardReader::readBoard(Point origin, std::string_view screenState) {
    board_.clear();
    hintPoints_.clear();
    if (screenState.size() < 36) throw std::invalid_argument("screen-state string shorter than 36 characters");

    if (origin.x < -kFarOut || origin.x > kFarOut || origin.y < -kFarOut || origin.y > kFarOut) {
        displayRegion_ = {};
        displayCopy_ = PixelBitmap();
        return;
    }

    const PixelBitmap& snapshot = imaging_.snapshot();

    for (const Region& slot : holdingSlots(origin, screenState)) {
        const std::size_t before = board_.size();
        cropBitmapInto(snapshot, slot, slotCapture_);
        scanTileEdges(slotCapture_, slot.left, slot.top);
        if (board_.size() > before) {
            board_.back().held = true;
            board_.back().free = true;
        }
    }

    // The display copy doubles as the board capture that the hint search and the edge scan read.
    refreshDisplayCopy(snapshot, boardRegion(origin));

    // Most readings show no hint mark: the cluster search runs only when some pixel has the colour.
    clusters_.clear();
    if (std::find(rowHint_.begin(), rowHint_.end(), 1) != rowHint_.end() &&
        FindColourClusters(displayCopy_, kHintColour, kHintTolerance, kHintProximity, kHintMinimumPixels,
                           clusters_)) {
        for (const Region& box : clusters_) {
            hintPoints_.push_back({displayRegion_.left + box.left + (box.right - box.left + 1) / 2,
                                   displayRegion_.top + box.top + (box.bottom - box.top + 1) / 2});
        }
    }

    for (std::size_t r = 0; r < rowEdgeEnds_.size(); ++r) {
        for (const std::int32_t end : rowEdgeEnds_[r]) {
            addEdgeTile(displayRegion_.left, displayRegion_.top, end, static_cast<std::int32_t>(r));
        }
    }
    classifyTiles();
    identifier_.identifyFaces(board_, 'A', uncoveredFaces_);
    markMatchable();
}

void BoardReader::refreshDisplayCopy(const PixelBitmap& snapshot, const Region& region) {
    // Reading the same region again, wholly on the snapshot, only the rows whose pixels changed
    // are copied and read again: a row's hint test depends on that row alone, and its tile edges
    // on it and the row above.
    const bool reuse = region == displayRegion_ && clipToBitmap(snapshot, region) == region &&
                       displayCopy_.width() == region.width() && displayCopy_.height() == region.height();
    displayRegion_ = region;
    if (reuse) {
        const std::size_t bytes = displayCopy_.stride();
        for (std::int32_t r = 0; r < displayCopy_.height(); ++r) {
            const std::uint8_t* from = snapshot.row(region.top + r) + static_cast<std::size_t>(region.left) * 3;
            rowChanged_[static_cast<std::size_t>(r)] = copyIfChanged(from, displayCopy_.row(r), bytes) ? 1 : 0;
        }
    } else {
        cropBitmapInto(snapshot, region, displayCopy_);
        rowChanged_.assign(static_cast<std::size_t>(displayCopy_.height()), 1);
    }
    const auto rows = static_cast<std::size_t>(displayCopy_.height());
    rowHint_.resize(rows);
    rowEdgeEnds_.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const auto y = static_cast<std::int32_t>(r);
        if (rowChanged_[r]) {
            rowHint_[r] = anyPixelNear(displayCopy_.row(y), static_cast<std::size_t>(displayCopy_.width()),
                                       kHintColour, kHintTolerance) ? 1 : 0;
        }
        if (rowChanged_[r] || (r > 0 && rowChanged_[r - 1])) findEdgeEnds(displayCopy_, y, rowEdgeEnds_[r]);
    }
}

void BoardReader::addEdgeTile(std::int32_t left, std::int32_t top, std::int32_t end, std::int32_t r) {
    Tile tile;
    tile.x = left + end - 5;
    tile.y = top + r + 5;
    tile.layer = layerForOffset(r + 5);
    board_.push_back(tile);
}

void BoardReader::scanTileEdges(const PixelBitmap& capture, std::int32_t left, std::int32_t top) {
    for (std::int32_t r = 0; r < capture.height(); ++r) {
        findEdgeEnds(capture, r, edgeEnds_);
        for (const std::int32_t end : edgeEnds_) addEdgeTile(left, top, end, r);
    }
}

bool BoardReader::hasSideLine(const Region& region) const {
    // A side pixel (columns left + 1 to right - 1) without a side pixel beside it adds to the
    // counter, one with such a neighbour resets it, and five in a row make a line; the other
    // pixels change nothing. Each row's side pixels are found as bits, up to 16 at a time.
    const PixelBitmap& snapshot = imaging_.snapshot();
    const std::int64_t span = std::int64_t{region.right} - region.left + 1;
    if (span < 3) return false;
    if (span > kBlockPixels) return hasWideSideLine(region);
    const BlockTest blocks(kSide.test.tolerance());
    const std::int32_t left = std::max(region.left, 0);
    const std::int32_t right = std::min(region.right, snapshot.width() - 1);
    const std::uint64_t interior = (kPixelBits >> (3 * (kBlockPixels - span + 2))) << 3;  // left + 1 to right - 1
    std::int32_t counter = 0;
    for (std::int32_t y = std::max(region.top, 0); y <= region.bottom && y < snapshot.height(); ++y) {
        if (left > right) break;
        // Bit 3i: column region.left + i.
        const std::uint64_t side = keyMatchBits(snapshot, kSide, blocks, left, y, right - left + 1)
                                   << (3 * (left - region.left));
        for (std::uint64_t tested = side & interior; tested != 0; tested &= tested - 1) {
            const std::uint64_t bit = tested & (~tested + 1);
            if (side & ((bit << 3) | (bit >> 3))) {
                counter = 0;
            } else if (++counter >= 5) {
                return true;
            }
        }
    }
    return false;
}

bool BoardReader::hasWideSideLine(const Region& region) const {
    const PixelBitmap& snapshot = imaging_.snapshot();
    const std::int64_t width = snapshot.width();
    std::int32_t counter = 0;
    for (std::int32_t y = region.top; y <= region.bottom; ++y) {
        if (y < 0 || y >= snapshot.height()) continue;
        const std::uint8_t* row = snapshot.row(y);
        auto side = [&](std::int64_t x) { return x >= 0 && x < width && kSide.matches(row + x * 3); };
        // Each pixel is tested once: the pixels left of and right of the current one slide along.
        bool before = side(region.left);
        bool here = side(std::int64_t{region.left} + 1);
        for (std::int64_t x = std::int64_t{region.left} + 1; x < region.right; ++x) {
            const bool after = side(x + 1);
            if (here) {
                if (before || after) {
                    counter = 0;
                } else if (++counter >= 5) {
                    return true;
                }
            }
            before = here;
            here = after;
        }
    }
    return false;
}

void BoardReader::classifyTiles() {
    const PixelBitmap& snapshot = imaging_.snapshot();
    // Every relation between two tiles needs their x to differ by at most kRelationReach: only the
    // tiles in that band around each tile, found in the tiles ordered by x, are tried.
    byX_.resize(board_.size());
    for (std::size_t i = 0; i < board_.size(); ++i) byX_[i] = {std::int64_t{board_[i].x}, i};
    std::sort(byX_.begin(), byX_.end());
    for (Tile& t : board_) {
        const std::int32_t tx = t.x;
        const std::int32_t ty = t.y;
        const std::pair first{std::int64_t{tx} - kRelationReach, std::size_t{0}};
        auto u = std::lower_bound(byX_.begin(), byX_.end(), first);
        for (; u != byX_.end() && u->first <= std::int64_t{tx} + kRelationReach; ++u) {
            const Tile& other = board_[u->second];
            if (other.x == tx && other.y == ty) continue;
            if (touchesLeftSide(other, t)) t.blockedLeft = true;
            if (touchesRightSide(other, t)) t.blockedRight = true;
            if (liesOn(other, t)) t.covered = true;
        }

        if (!t.blockedRight) {
            const Region rightEdge{tx + 6, ty - 3, tx + 14, ty + 35};
            t.blockedRight = hasSideLine(rightEdge) || countKeyInRegion(snapshot, kSide, rightEdge, 1) == 0 ||
                             countKeyInRegion(snapshot, kNeighbourFace, {tx + 10, ty, tx + 14, ty + 28}, 3) >= 3;
        }
        if (!t.blockedLeft) {
            t.blockedLeft = hasSideLine({tx - 35, ty - 4, tx - 26, ty + 35});
        }
        if ((!t.blockedLeft || !t.blockedRight) && !t.covered) {
            t.covered = countKeyInRegion(snapshot, kSide, {tx - 26, ty - 3, tx + 7, ty + 33}, 3) > 2;
        }
    }

    for (Tile& t : board_) {
        const bool noFace = countKeyInRegion(snapshot, kFaceBody, {t.x - 20, t.y, t.x, t.y + 10}, 1) == 0;
        if (noFace || (t.blockedLeft && t.blockedRight) || t.covered) t.free = false;
    }
}

void BoardReader::markMatchable() {
    for (Tile& p : board_) {
        if (!p.free || p.face == '.') continue;
        for (Tile& q : board_) {
            if (!q.free || (q.x == p.x && q.y == p.y)) continue;
            if (q.face == p.face || (p.flower && q.flower) || (p.season && q.season)) {
                p.matchable = true;
                q.matchable = true;
            }
        }
    }
}
