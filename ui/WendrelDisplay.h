#pragma once
// The board display: a reduced picture of the game's board region as last read, with markers
// for what the companion is about to do (the tiles of the move, or the game button it will
// press) and, on request, frames on every tile that has a free partner. It owns no game logic
// and paints into a PixelBitmap, so every pixel it shows is computed and tested without a
// display; the window only copies the result.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "imaging/TransparentBlit.h"
#include "solver/Tile.h"
#include "util/Geometry.h"

// What the display reads of the rest of the system at each paint.
class DisplaySources {
public:
    virtual ~DisplaySources() = default;
    // The board region of the latest reading (capture pixels, inclusive edges) and its pixels.
    virtual Region boardRegion() const = 0;
    virtual const PixelBitmap& boardCapture() const = 0;
    // Changes whenever the board region or its capture may have changed.
    virtual std::uint64_t boardCaptureSerial() const = 0;
    // The picture of a screen-state position's hot spot as first seen (empty when none).
    virtual const PixelBitmap& hotSpotPicture(int position) const = 0;
    virtual const Board& searchBoard() const = 0;
    // The published move, both clicks read as one unit.
    virtual PairClicks move() const = 0;
    virtual bool alwaysHint() const = 0;
    virtual bool showAllMatches() const = 0;
    virtual bool showHighlightedMatches() const = 0;
    virtual bool showMoveRequested() const = 0;
    virtual void setShowMoveRequested(bool value) = 0;
};

// A capture point's place in the display: the board region shown at most 210 x 160 pixels with
// its top-left corner at (1, 1), the two axes scaled independently, truncated toward zero.
Point mapToDisplay(const Region& boardRegion, Point capture);

class WendrelDisplay {
public:
    static constexpr int kMarkerCount = 5;
    static constexpr int kMatchMarkerCount = 145;
    static constexpr std::int32_t kButtonMarkerMode = 128;
    static constexpr std::int32_t kMoveMarkerMode = 129;
    static constexpr std::int32_t kMaxPictureWidth = 210;
    static constexpr std::int32_t kMaxPictureHeight = 160;

    // `background` is the window's skin; the display shows its part from `skinOffset` on.
    WendrelDisplay(DisplaySources& sources, PixelBitmap background, Point skinOffset);
    // The skin and the display's place on it changed (display scaling).
    void setBackground(PixelBitmap background, Point skinOffset);

    void setScreenState(const std::string& state);
    void setActions(const std::vector<std::int32_t>& actions);

    // Paints the whole display into `canvas` (its size is the control's), advancing the paint
    // counter and the blink phase. Throws std::invalid_argument when the screen state is too
    // short for a position it reads.
    void paint(PixelBitmap& canvas);

    std::int32_t markerMode() const { return markerMode_; }
    const std::array<Point, kMarkerCount>& markers() const { return markers_; }
    bool blinkPhase() const { return blinkPhase_; }
    std::int32_t paintCounter() const { return paintCounter_; }
    static Point positionTableEntry(int position);

private:
    bool drawHotSpotPicture(PixelBitmap& canvas, int position);
    void drawBoardPicture(PixelBitmap& canvas);
    void drawMatchMarkers(PixelBitmap& canvas, bool drawn);
    void drawMarkers(PixelBitmap& canvas);

    DisplaySources& sources_;
    PixelBitmap background_;
    Point skinOffset_;
    CTransBmp pointerIcon_;
    CTransBmp redFrame_;
    CTransBmp blueFrame_;

    // The background with the stretched board picture, kept while the board capture (by its
    // serial), its region and the canvas stay the same: an unchanged board is not stretched again.
    PixelBitmap boardPicture_;
    std::optional<std::uint64_t> boardPictureSerial_;
    Region boardPictureRegion_{};

    std::string screenState_;
    std::int32_t markerMode_ = kButtonMarkerMode;
    std::array<Point, kMarkerCount> markers_;
    std::array<Point, kMarkerCount> previousMarkers_;
    std::array<Point, kMatchMarkerCount> matchMarkers_;
    bool blinkPhase_ = false;
    std::int32_t paintCounter_ = 0;
};
