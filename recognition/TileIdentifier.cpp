/*
 * Groups the compared tiles of a board by look and gives each group one face code. identifyFaces
 * first cuts the outer and inner face image of every compared tile through recordFor. recordFor
 * keeps one FaceRecord per board position, and it re-hashes, re-packs and gives a new version to a
 * record only when the cut pixels differ from the stored ones. The grouping loop then pairs tiles
 * through alike, which answers from equal hashes or from a Comparison cached per ordered pair of
 * positions and tied to both records' versions. The colour tolerance is loose for the grouping and
 * goes back to 0 at its end.
 */
#include "recognition/TileIdentifier.h"

#include "imaging/BitmapOps.h"

namespace {

constexpr std::int32_t kLastCode = 255;

// Free tiles always take part; tiles that are merely uncovered take part only with `uncoveredToo`.
bool compared(const Tile& tile, bool uncoveredToo) { return tile.free || (uncoveredToo && !tile.covered); }

std::uint64_t positionKey(const Tile& tile) {
    // x fills the high 32 bits and y the low ones, and negative values are cast first, so (-1, 2)
    // gives 0xFFFFFFFF00000002 and no two positions share a key.
    return (std::uint64_t{static_cast<std::uint32_t>(tile.x)} << 32) | static_cast<std::uint32_t>(tile.y);
}

}  // namespace

TileIdentifier::TileIdentifier(ScreenImaging& imaging) : imaging_(imaging) {}

TileIdentifier::FaceRecord& TileIdentifier::recordFor(const PixelBitmap& snapshot, const Tile& tile) {
    cropBitmapInto(snapshot, outerFaceRegion(tile.x, tile.y), outerCut_);
    cropBitmapInto(snapshot, innerFaceRegion(tile.x, tile.y), innerCut_);
    FaceRecord& record = records_[positionKey(tile)];
    // Version 0 marks a record that operator[] has just created, because stored versions start at
    // 1; such a record is always filled in.
    if (record.version != 0 && record.outer == outerCut_ && record.inner == innerCut_) return record;
    // Swapping, not copying, leaves the record's previous buffers in the cut members, where the
    // next crop reuses them.
    std::swap(record.outer, outerCut_);
    std::swap(record.inner, innerCut_);
    record.hash = 0;
    HashBitmap(record.outer, record.hash);
    packImage(record.outer, record.packedOuter);
    packImage(record.inner, record.packedInner);
    record.version = ++versions_;
    return record;
}

bool TileIdentifier::alike(const Tile& a, const FaceRecord& ra, const Tile& b, const FaceRecord& rb) {
    // Equal outer hashes count as alike without a pixel comparison.
    if (ra.hash == rb.hash) return true;
    // The key is ordered because a's outer face is tested against b's inner face, so (b, a) is a
    // separate entry. A new entry has versions 0 and so never passes the check below.
    Comparison& known = comparisons_[{positionKey(a), positionKey(b)}];
    if (known.outerVersion != ra.version || known.innerVersion != rb.version) {
        known = {ra.version, rb.version,
                 faceMatches(ra.packedOuter, rb.packedInner, imaging_.colourTolerance(), kLooseAllowancePercent)};
    }
    return known.alike;
}

std::int32_t TileIdentifier::identifyFaces(Board& board, std::int32_t firstCode, bool uncoveredToo) {
    const PixelBitmap& snapshot = imaging_.snapshot();
    // The clear must come before any record is taken, since compared_ holds pointers into
    // records_; unordered_map keeps those pointers valid while later insertions grow it.
    if (records_.size() > kMaxPositions || comparisons_.size() > kMaxComparisons) {
        records_.clear();
        comparisons_.clear();
    }

    // Only the compared tiles are cut, and hashed and packed when their pixels changed.
    compared_.assign(board.size(), nullptr);
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (compared(board[i], uncoveredToo)) compared_[i] = &recordFor(snapshot, board[i]);
    }

    std::int32_t code = firstCode;
    // faceMatches reads this tolerance through imaging_.colourTolerance() and uses it for every
    // comparison below.
    imaging_.setColourTolerance(kLooseTolerance);
    for (std::size_t i = 0; i < board.size() && code <= kLastCode; ++i) {
        if (!compared(board[i], uncoveredToo) || board[i].face != '.') continue;
        bool grouped = false;
        for (std::size_t j = 0; j < board.size(); ++j) {
            if (j == i || !compared(board[j], uncoveredToo) || board[j].face != '.') continue;
            if (!alike(board[i], *compared_[i], board[j], *compared_[j])) continue;
            // With tiles 0, 3 and 5 alike, i = 0 gives all three the same code; at i = 3 and i = 5
            // those tiles are skipped because their face is no longer '.'.
            if (board[i].face == '.') board[i].face = static_cast<char>(code);
            if (board[j].face == '.') board[j].face = static_cast<char>(code);
            grouped = true;
        }
        // A code is spent only on a group that formed, so a tile like no other keeps '.'.
        if (grouped) ++code;
    }
    imaging_.setColourTolerance(0);
    return code;
}
