#include "recognition/TileIdentifier.h"

#include "imaging/BitmapOps.h"
#include "recognition/SnapshotPixels.h"

namespace {

constexpr std::int32_t kLastCode = 255;

bool Compared(const Tile& tile, bool uncoveredToo) { return tile.free || (uncoveredToo && !tile.covered); }

}  // namespace

TileIdentifier::TileIdentifier(ScreenImaging& imaging) : imaging_(imaging) {}

std::int32_t TileIdentifier::identifyFaces(Board& board, std::int32_t firstCode, bool uncoveredToo) {
    const PixelBitmap& snapshot = imaging_.snapshot();
    if (faces_.size() < board.size()) faces_.resize(board.size());

    // Only the compared tiles are cut and hashed.
    for (std::size_t i = 0; i < board.size(); ++i) {
        const Tile& tile = board[i];
        if (!Compared(tile, uncoveredToo)) continue;
        FaceImages& images = faces_[i];
        CopyRegionClipped(snapshot, outerFaceRegion(tile.x, tile.y), images.outer);
        CopyRegionClipped(snapshot, innerFaceRegion(tile.x, tile.y), images.inner);
        images.hash = 0;
        HashBitmap(images.outer, images.hash);
        PackImage(images.outer, images.packedOuter);
        PackImage(images.inner, images.packedInner);
    }

    std::int32_t code = firstCode;
    imaging_.setColourTolerance(kLooseTolerance);
    for (std::size_t i = 0; i < board.size() && code <= kLastCode; ++i) {
        if (!Compared(board[i], uncoveredToo) || board[i].face != '.') continue;
        bool grouped = false;
        for (std::size_t j = 0; j < board.size(); ++j) {
            if (j == i || !Compared(board[j], uncoveredToo) || board[j].face != '.') continue;
            const bool alike = faces_[i].hash == faces_[j].hash ||
                               FaceMatches(faces_[i].packedOuter, faces_[j].packedInner, imaging_.colourTolerance(),
                                           kLooseAllowancePercent);
            if (!alike) continue;
            if (board[i].face == '.') board[i].face = static_cast<char>(code);
            if (board[j].face == '.') board[j].face = static_cast<char>(code);
            grouped = true;
        }
        if (grouped) ++code;
    }
    imaging_.setColourTolerance(0);
    return code;
}
