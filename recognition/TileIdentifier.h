#pragma once
// Groups the free tiles of a reading by look (for the plan-ahead mode also the uncovered ones):
// every group of look-alike tiles gets a face code of its own, handed out from the first code upward in order of discovery. No catalogue of
// faces is kept; codes mean nothing across readings.

#include <cstdint>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "imaging/ScreenImaging.h"
#include "recognition/FaceComparison.h"
#include "solver/Tile.h"

class TileIdentifier {
public:
    // Face images are cut from the imaging object's current snapshot (the game window's).
    explicit TileIdentifier(ScreenImaging& imaging);

    // Sets `face` on the free tiles of `board` that look like another free tile; every other
    // face is left as it is. With `uncoveredToo` the tiles that are not free but not covered
    // either (their faces are in sight) are compared as well. Returns the first code that was
    // not handed out (256 once every byte value up to 255 is used: the remaining tiles then
    // keep '.').
    std::int32_t identifyFaces(Board& board, std::int32_t firstCode, bool uncoveredToo = false);

    // Face images relative to a tile's reference point (tx, ty).
    static Region outerFaceRegion(std::int32_t tx, std::int32_t ty) { return {tx - 23, ty - 2, tx - 2, ty + 24}; }
    static Region innerFaceRegion(std::int32_t tx, std::int32_t ty) { return {tx - 21, ty, tx - 4, ty + 22}; }

    static constexpr std::int32_t kLooseTolerance = 85;
    static constexpr std::int32_t kLooseAllowancePercent = 8;

private:
    struct FaceImages {
        PixelBitmap outer;
        PixelBitmap inner;
        PackedImage packedOuter;
        PackedImage packedInner;
        std::uint32_t hash = 0;
    };

    ScreenImaging& imaging_;
    std::vector<FaceImages> faces_;  // kept between readings to reuse their buffers
};
