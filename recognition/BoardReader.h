#pragma once
// Reads the game board from the screen snapshot: the tiles by the top edges of their faces,
// their layers from the edge rows, which of them are free, the tiles in the holding slots, the
// game's green hint marks, and a copy of the board picture for the board display.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "imaging/ScreenImaging.h"
#include "recognition/TileIdentifier.h"
#include "solver/Tile.h"
#include "util/Geometry.h"

class BoardReader {
public:
    // `board` and `hintPoints` are the read board and the hint points that every reading
    // replaces; the pixels come from the imaging object's current snapshot of the game window.
    BoardReader(ScreenImaging& imaging, Board& board, std::vector<Point>& hintPoints);

    // An origin more than this many pixels out is no game area: nothing of the board can be on
    // the snapshot, and the regions around it could not even be computed.
    static constexpr std::int32_t kFarOut = 1 << 24;

    // Whether the readings also give faces to the tiles that are not free but not covered (the
    // plan-ahead mode decides from them). Off by default: only free tiles carry faces.
    void setUncoveredFaces(bool on) { uncoveredFaces_ = on; }

    // One complete reading with the game area origin and the screen-state string of this scan.
    // Throws std::invalid_argument when the string is shorter than 36 characters. Around an
    // origin beyond kFarOut nothing is read.
    void readBoard(Point origin, std::string_view screenState);

    // Appends one default tile per top edge found in `capture`, whose top-left pixel lies at
    // (left, top) in snapshot coordinates.
    void scanTileEdges(const PixelBitmap& capture, std::int32_t left, std::int32_t top);
    // Layer of an edge whose reference row lies d rows below the top of the scanned capture.
    static std::int32_t layerForOffset(std::int32_t d);
    // Sets blockedLeft, blockedRight, covered and free on the read board.
    void classifyTiles();
    // True when the region of the snapshot shows a thin vertical side edge.
    bool hasSideLine(const Region& region) const;
    // Sets matchable on every free tile with a face that another free tile shares.
    void markMatchable();

    // The board display copy: the board region and its pixels at the latest reading.
    const Region& displayRegion() const { return displayRegion_; }
    const PixelBitmap& displayCopy() const { return displayCopy_; }

    static Region boardRegion(Point origin);
    // Every pixel that a reading around `origin` may look at: the board region and the holding
    // slots of every layout, widened by the reach of the tile probes.
    static Region readArea(Point origin);
    // The holding slots that the screen state shows, in slot order (none, 1, 2 or 3 regions).
    static std::vector<Region> holdingSlots(Point origin, std::string_view screenState);

    TileIdentifier& identifier() { return identifier_; }

private:
    // Brings the display copy to the snapshot's pixels in `region`, with each row's hint test and
    // tile edges.
    void refreshDisplayCopy(const PixelBitmap& snapshot, const Region& region);
    // hasSideLine on a region wider than one block of pixels, pixel by pixel.
    bool hasWideSideLine(const Region& region) const;
    // Appends the tile whose edge in row r of a capture at (left, top) ends before column `end`.
    void addEdgeTile(std::int32_t left, std::int32_t top, std::int32_t end, std::int32_t r);

    ScreenImaging& imaging_;
    Board& board_;
    std::vector<Point>& hintPoints_;
    TileIdentifier identifier_;
    Region displayRegion_{};
    PixelBitmap displayCopy_;
    // Per row of the display copy: changed at the latest reading, shows the hint colour, and the
    // tile edges found in it.
    std::vector<std::uint8_t> rowChanged_;
    std::vector<std::uint8_t> rowHint_;
    std::vector<std::vector<std::int32_t>> rowEdgeEnds_;
    std::vector<std::int32_t> edgeEnds_;
    PixelBitmap slotCapture_;
    std::vector<Region> clusters_;
    std::vector<std::pair<std::int64_t, std::size_t>> byX_;  // (x, board index) of the read tiles, by x
    bool uncoveredFaces_ = false;
};
