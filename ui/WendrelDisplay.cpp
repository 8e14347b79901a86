/*
 * Paints the board display. Each paint starts from the skin cropped at the display's offset. It
 * then draws either one hot-spot picture or the board capture stretched into the display, followed
 * by red match frames and the action markers. A hot-spot picture is drawn for a dialog position,
 * or for the hint or new-game button when the pointer marker sits on it. setActions turns the
 * first pending action into markers (tile frames for a move, a pointer for a button) and resets
 * the paint counter. paint advances that counter and flips the blink phase.
 */
#include "ui/WendrelDisplay.h"

#include <algorithm>
#include <utility>

#include "imaging/BitmapOps.h"
#include "solver/Engine.h"
#include "solver/ScreenState.h"

namespace {

constexpr int kPointerPicture = 158;
constexpr int kRedFramePicture = 165;
constexpr int kBlueFramePicture = 183;

constexpr std::int32_t kPointerLift = 12;     // the pointer sits this far above its point
constexpr Point kFrameOffset{-10, -3};        // a frame's corner relative to a tile's point

// Screen-state positions are numbered like the action codes that press their buttons.
constexpr int kFirstDialogPosition = kActionDialogFirst;
constexpr int kLastDialogPosition = kActionDialogLast;
constexpr int kHintPosition = kActionHint;
constexpr int kNewGamePosition = kActionNewGame;

// A point counts as set only when both coordinates are 0 or more.
bool isSet(Point p) { return p.x > -1 && p.y > -1; }

// A picture that cannot be loaded becomes an empty bitmap rather than an error.
CTransBmp loadPicture(int id) { return CTransBmp(LoadResourceBitmap(id).value_or(PixelBitmap())); }


}  // namespace

// Example: region {100,50,519,369} is 420 x 320, so sx = 210/420 = 0.5 and sy = 160/320 = 0.5.
// Capture (300,150) then maps to (200*0.5+1, 100*0.5+1) = (101, 51). A region within 210 x 160 has
// scale 1, giving the offset from its corner plus 1.
Point mapToDisplay(const Region& region, Point capture) {
    const double w = static_cast<double>(region.right) - region.left + 1;
    const double h = static_cast<double>(region.bottom) - region.top + 1;
    const double sx = std::min(w, double{WendrelDisplay::kMaxPictureWidth}) / w;
    const double sy = std::min(h, double{WendrelDisplay::kMaxPictureHeight}) / h;
    return {static_cast<std::int32_t>((capture.x - static_cast<double>(region.left)) * sx + 1),
            static_cast<std::int32_t>((capture.y - static_cast<double>(region.top)) * sy + 1)};
}

// The last dialog position, the hint button and the new-game button have fixed points. Positions
// strictly between the first and last dialog positions share (60,80). Any other position gets
// kNoPoint.
Point WendrelDisplay::positionTableEntry(int position) {
    switch (position) {
        case kLastDialogPosition: return {60, 61};
        case kHintPosition: return {60, 62};
        case kNewGamePosition: return {60, 63};
        default: return position > kFirstDialogPosition && position < kLastDialogPosition ? Point{60, 80} : kNoPoint;
    }
}

WendrelDisplay::WendrelDisplay(DisplaySources& sources, PixelBitmap background, Point skinOffset)
    : sources_(sources),
      background_(std::move(background)),
      skinOffset_(skinOffset),
      pointerIcon_(loadPicture(kPointerPicture)),
      redFrame_(loadPicture(kRedFramePicture)),
      blueFrame_(loadPicture(kBlueFramePicture)) {
    // All markers start unset, so nothing is drawn before the first setActions.
    markers_.fill(kNoPoint);
    previousMarkers_.fill(kNoPoint);
    matchMarkers_.fill(kNoPoint);
}

void WendrelDisplay::setBackground(PixelBitmap background, Point skinOffset) {
    background_ = std::move(background);
    skinOffset_ = skinOffset;
    // The kept board picture was drawn on the old background.
    boardPictureSerial_.reset();
}

void WendrelDisplay::setScreenState(const std::string& state) { screenState_ = state; }

void WendrelDisplay::setActions(const std::vector<std::int32_t>& actions) {
    // The counter restarts for each action list, so drawMarkers' window of more than 5 paints
    // starts over.
    paintCounter_ = 0;
    markers_.fill(kNoPoint);
    if (!actions.empty()) {
        const std::int32_t code = actions.front();
        if (code == kActionPlayMove) {
            markerMode_ = kMoveMarkerMode;
            // A move gets tile markers only when always-hint is on or a show-move was requested;
            // otherwise move mode has no markers.
            if (sources_.alwaysHint() || sources_.showMoveRequested()) {
                const Region region = sources_.boardRegion();
                const PairClicks move = sources_.move();
                const Point first = move.first;
                const Point second = move.second;
                if (first != kNoPoint) markers_[0] = mapToDisplay(region, first);
                if (second != kNoPoint) markers_[1] = mapToDisplay(region, second);
            }
        } else {
            markerMode_ = kButtonMarkerMode;
            // Unknown codes map to kNoPoint, so no pointer is drawn for them.
            markers_[0] = positionTableEntry(code);
        }
    }
    // Only changed markers restart the blink in its visible phase (false); unchanged markers keep
    // blinking in step.
    if (markers_ != previousMarkers_) blinkPhase_ = false;
    previousMarkers_ = markers_;
}

bool WendrelDisplay::drawHotSpotPicture(PixelBitmap& canvas, int position) {
    const Point at = positionTableEntry(position);
    CTransBmp(sources_.hotSpotPicture(position)).DrawTransparent(canvas, at.x, at.y);
    return true;
}

void WendrelDisplay::paint(PixelBitmap& canvas) {
    // The canvas size comes from the caller; an empty canvas is left as it is.
    if (!canvas.empty()) {
        canvas = CropBitmap(background_, {skinOffset_.x, skinOffset_.y, skinOffset_.x + canvas.width() - 1,
                                          skinOffset_.y + canvas.height() - 1});
    }
    // With no screen state only the background is shown, and neither the counter nor the blink
    // phase advances.
    if (screenState_.empty()) return;

    bool drawn = false;
    // The first dialog position marked 'X' wins; the loop stops once a picture is drawn.
    for (int position = kFirstDialogPosition; position <= kLastDialogPosition && !drawn; ++position) {
        if (screenStateAt(screenState_, static_cast<std::size_t>(position)) == 'X') drawn = drawHotSpotPicture(canvas, position);
    }
    for (int position : {kHintPosition, kNewGamePosition}) {
        if (drawn) break;
        // The hint or new-game picture is shown only when the pointer marker targets that button.
        if (screenStateAt(screenState_, static_cast<std::size_t>(position)) == 'X' && markers_[0] == positionTableEntry(position)) {
            drawn = drawHotSpotPicture(canvas, position);
        }
    }
    if (!drawn) drawBoardPicture(canvas);
    // Match markers are recomputed even when a hot spot was drawn; only their drawing is skipped.
    drawMatchMarkers(canvas, drawn);
    drawMarkers(canvas);
    ++paintCounter_;
    blinkPhase_ = !blinkPhase_;
}

void WendrelDisplay::drawBoardPicture(PixelBitmap& canvas) {
    const Region region = sources_.boardRegion();
    const std::uint64_t serial = sources_.boardCaptureSerial();
    const bool same = boardPicture_.width() == canvas.width() && boardPicture_.height() == canvas.height() &&
                      boardPictureRegion_ == region && boardPictureSerial_ == serial;
    if (!same) {
        // At this point the canvas holds only the cropped background. That is why setBackground
        // must drop the cached serial.
        boardPicture_ = canvas;
        // Stretched to at most 210 x 160 at (1,1), the same mapping that mapToDisplay uses for
        // markers.
        CTransBmp(sources_.boardCapture())
            .DrawTransparentStretched(boardPicture_, 1, 1, std::min(region.width(), kMaxPictureWidth),
                                      std::min(region.height(), kMaxPictureHeight));
        boardPictureSerial_ = serial;
        boardPictureRegion_ = region;
    }
    canvas = boardPicture_;
}

void WendrelDisplay::drawMatchMarkers(PixelBitmap& canvas, bool drawn) {
    // With both match options off, matchMarkers_ keeps its last contents and nothing is drawn.
    if (!sources_.showHighlightedMatches() && !sources_.showAllMatches()) return;
    matchMarkers_.fill(kNoPoint);
    if (sources_.showAllMatches()) {
        const Board& board = sources_.searchBoard();
        const Region region = sources_.boardRegion();
        // At most 145 tiles are looked at; marker i belongs to board tile i.
        const std::size_t count = std::min<std::size_t>(board.size(), kMatchMarkerCount);
        for (std::size_t i = 0; i < count; ++i) {
            const Tile& tile = board[i];
            // Only tiles that are not held and are matchable get a frame.
            if (!tile.held && tile.matchable) matchMarkers_[i] = mapToDisplay(region, tile.position());
        }
    }
    if (drawn) return;
    for (const Point& p : matchMarkers_) {
        if (isSet(p)) redFrame_.DrawTransparent(canvas, p.x + kFrameOffset.x, p.y + kFrameOffset.y);
    }
}

void WendrelDisplay::drawMarkers(PixelBitmap& canvas) {
    const bool alwaysHint = sources_.alwaysHint();
    // When match frames are on, move frames are blue so they differ from the red match frames.
    const bool blueFrames = sources_.showAllMatches() || sources_.showHighlightedMatches();
    for (Point& marker : markers_) {
        if (!isSet(marker)) continue;
        // With always-hint on, markers are hidden on every other paint. Without it they are drawn
        // on every paint while set.
        if (!(blinkPhase_ && alwaysHint)) {
            if (markerMode_ == kButtonMarkerMode) {
                pointerIcon_.DrawTransparent(canvas, marker.x, marker.y - kPointerLift);
            } else if (markerMode_ == kMoveMarkerMode) {
                (blueFrames ? blueFrame_ : redFrame_)
                    .DrawTransparent(canvas, marker.x + kFrameOffset.x, marker.y + kFrameOffset.y);
            }
        }
        // Without always-hint a marker lasts one paint. With it, the marker is cleared during the
        // paint where the counter reaches 6, the 7th after setActions. Paints 1, 3, 5 and 7 show
        // it. Each clearing also withdraws the show-move request.
        if (paintCounter_ > 5 || !alwaysHint) {
            marker = kNoPoint;
            sources_.setShowMoveRequested(false);
        }
    }
}
