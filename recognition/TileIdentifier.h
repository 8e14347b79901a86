#pragma once
// Groups the free tiles of a reading by look (for the plan-ahead mode also the uncovered ones):
// every group of look-alike tiles gets a face code of its own, handed out from the first code upward in order of discovery. No catalogue of
// faces is kept; codes mean nothing across readings. Only the comparisons are kept: two faces
// whose pixels have not changed since they were last compared are not compared again.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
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
    // The face images of the tile at one position as the latest reading that compared it cut them,
    // packed and hashed; `version` changes whenever they change.
    struct FaceRecord {
        PixelBitmap outer;
        PixelBitmap inner;
        PackedImage packedOuter;
        PackedImage packedInner;
        std::uint32_t hash = 0;
        std::uint64_t version = 0;
    };
    // A comparison's answer with the versions of the two faces it was made on.
    struct Comparison {
        std::uint64_t outerVersion = 0;
        std::uint64_t innerVersion = 0;
        bool alike = false;
    };
    struct PairHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
            return std::hash<std::uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
    };
    // Positions and comparisons kept between readings; beyond these counts both start afresh.
    static constexpr std::size_t kMaxPositions = 4096;
    static constexpr std::size_t kMaxComparisons = std::size_t{1} << 18;

    FaceRecord& recordFor(const PixelBitmap& snapshot, const Tile& tile);
    // Whether tile a's outer face shows tile b's inner face (or both hash alike). Faces unchanged
    // since an earlier reading compared them keep its answer.
    bool alike(const Tile& a, const FaceRecord& ra, const Tile& b, const FaceRecord& rb);

    ScreenImaging& imaging_;
    std::unordered_map<std::uint64_t, FaceRecord> records_;  // by position
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, Comparison, PairHash> comparisons_;
    std::vector<const FaceRecord*> compared_;  // per board index in the current reading
    PixelBitmap outerCut_;
    PixelBitmap innerCut_;
    std::uint64_t versions_ = 0;
};
