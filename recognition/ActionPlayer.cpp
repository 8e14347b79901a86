#include "recognition/ActionPlayer.h"

#include <algorithm>
#include <optional>

#include "settings/Settings.h"
#include "solver/ScreenState.h"

namespace {
constexpr std::int32_t kMoveRepeatFlag = 1;
constexpr std::int32_t kMoveRepeatNewGame = 7;
constexpr std::int32_t kHintRepeatFlag = 4;

// A tile as the game draws it at 100 % zoom, relative to its reference point: 40 columns (the
// neighbour pitch) from 28 left of the point to its right band 11 right of it, 33 rows from its
// top band 7 above the point to the bottom of its face.
constexpr Region kTileOutline{-28, -7, 11, 25};
// Its top edge, the row that the board reading found it by: 5 above the point, ending 4 right.
constexpr Region kTopEdge{-28, -5, 4, -5};
// Where a click takes the tile: its face below the top edge and the face's right rim.
constexpr Region kTileFace{-28, -4, 5, 25};

Region around(const Tile& tile, const Region& offsets) {
    return {tile.x + offsets.left, tile.y + offsets.top, tile.x + offsets.right, tile.y + offsets.bottom};
}

bool overlap(const Region& a, const Region& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The points a click in `rect` can land on (clickInRect leaves out the right and bottom edges).
Region clickPoints(const Region& rect) { return {rect.left, rect.top, rect.right - 1, rect.bottom - 1}; }

Region cornerBox(Point origin) { return {origin.x + 661, origin.y - 527, origin.x + 709, origin.y - 466}; }

}  // namespace

Region ActionPlayer::tileClickRect(Point tile, Point origin, const Board& board) {
    Region rect{tile.x + 3, tile.y + 3, tile.x + 6, tile.y + 6};
    // Near the board's top-right corner the game draws over the tile's click point.
    const Region corner = cornerBox(origin);
    if (PointInRegion(corner, RegionCentre(rect))) {
        rect = ShiftRegionY(rect, 13);
        rect = ShiftRegionX(rect, -4);
    }

    const auto own = std::find_if(board.begin(), board.end(),
                                  [&](const Tile& t) { return !t.held && t.position() == tile; });
    if (own == board.end()) return rect;
    // A click goes to what is drawn on top: a higher tile hanging over this one, or the top edge
    // of any other tile, which the reading saw on the screen and so lies over what is beneath it.
    auto covered = [&](const Region& points) {
        for (const Tile& u : board) {
            if (u.held || &u == &*own) continue;
            if (u.layer > own->layer && overlap(around(u, kTileOutline), points)) return true;
            if (overlap(around(u, kTopEdge), points)) return true;
        }
        return false;
    };
    if (!covered(clickPoints(rect))) return rect;

    // The nearest rectangle of the same size on the tile's face that nothing covers; the first
    // one row by row among equally near ones.
    const Region face = around(*own, kTileFace);
    const std::int32_t w = rect.right - rect.left;
    const std::int32_t h = rect.bottom - rect.top;
    Region best = rect;
    std::int64_t bestDistance = -1;
    for (std::int32_t y = face.top; y + h - 1 <= face.bottom; ++y) {
        for (std::int32_t x = face.left; x + w - 1 <= face.right; ++x) {
            const Region candidate{x, y, x + w, y + h};
            if (PointInRegion(corner, RegionCentre(candidate)) || covered(clickPoints(candidate))) continue;
            const std::int64_t dx = x - rect.left;
            const std::int64_t dy = y - rect.top;
            const std::int64_t distance = dx * dx + dy * dy;
            if (bestDistance < 0 || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
    }
    return best;
}

ClickResult ActionPlayer::click(const Region& rect, std::int32_t preDelay, ActionContext& context) {
    // A rectangle without inner points (an unused hot spot) or one reaching outside the game
    // window would click nothing of the game, or another window: refuse it.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return ClickResult::kRefused;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!context.gameWindowSize(width, height)) return ClickResult::kRefused;
    if (rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height) return ClickResult::kRefused;
    return context.clickInRect(rect, preDelay);
}

ActionOutcome ActionPlayer::performActions(const std::vector<std::int32_t>& actions, const HotSpotTable& hotSpots,
                                           Point origin, ActionContext& context) {
    if (!context.hasGameArea() || context.buttonHeld()) return ActionOutcome::kDone;
    // What ends the list after a click, with nothing of that action counted: the user taking the
    // mouse, the game hidden right before the press, refused input, or a click refused because
    // the user took hold of a button meanwhile (the user's hold wins).
    auto ending = [&](ClickResult result) -> std::optional<ActionOutcome> {
        switch (result) {
            case ClickResult::kUserTookMouse: return ActionOutcome::kUserTookMouse;
            case ClickResult::kTargetHidden: return ActionOutcome::kGameHidden;
            case ClickResult::kInputFailed: return ActionOutcome::kInputFailed;
            case ClickResult::kRefused:
                if (context.buttonHeld()) return ActionOutcome::kDone;
                return std::nullopt;
            case ClickResult::kClicked: return std::nullopt;
        }
        return std::nullopt;
    };

    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::int32_t code = actions[i];
        if (!context.autoPlayOn()) return ActionOutcome::kDone;
        const bool single = context.singleMove();
        if (!context.alwaysPlayAgain() && code == hotspot::kPlayAgain) {
            if (!single) return ActionOutcome::kDone;
        } else if (!single && !context.isGameForeground()) {
            return ActionOutcome::kDone;
        }

        if (code == kActionPlayMove) {
            const PairClicks move = context.move();
            const Point first = move.first;
            const Point second = move.second;
            if (const auto end = ending(click(tileClickRect(first, origin, context.readBoard()),
                                              action::kFirstClickPreDelay, context)))
                return *end;
            if (second != kNoPoint) {
                const Region secondRect = tileClickRect(second, origin, context.readBoard());
                hintPressCount_ = 0;
                context.waitPumping(action::kSecondClickDelay);
                // AutoPlay stopped during the wait (Stop, the window closing): no second click.
                if (!context.autoPlayOn()) return ActionOutcome::kDone;
                if (const auto end = ending(click(secondRect, action::kButtonPreDelay, context))) return *end;
            }
            if (first != lastFirstClick_) {
                lastFirstClick_ = first;
                moveRepeatCount_ = 0;
            } else {
                ++moveRepeatCount_;
                if (moveRepeatCount_ > kMoveRepeatFlag) context.setRepeatedMove();
                if (moveRepeatCount_ > kMoveRepeatNewGame) {
                    if (const auto end = ending(click(hotSpots[hotspot::kNewGame], action::kButtonPreDelay, context)))
                        return *end;
                }
            }
        } else if (code >= 0 && code < kHotSpotCount) {
            if (const auto end = ending(click(hotSpots[static_cast<std::size_t>(code)], action::kButtonPreDelay, context)))
                return *end;
            if (code == hotspot::kHint) {
                ++hintPressCount_;
                if (hintPressCount_ > kHintRepeatFlag) context.setRepeatedNoMove();
            } else {
                hintPressCount_ = 0;
            }
            if (code == hotspot::kYellow) context.waitPumping(action::kAfterYellowDelay);
        }

        if (i + 1 < actions.size()) {
            context.waitPumping(static_cast<std::uint32_t>(std::max<std::int32_t>(context.playSpeed(), 0)) * kPlaySpeedStepMs);
        }
    }
    return ActionOutcome::kDone;
}
