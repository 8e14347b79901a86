#include "recognition/ActionPlayer.h"

#include <algorithm>

namespace {
constexpr Point kNoPoint{-1, -1};
constexpr std::int32_t kMoveRepeatFlag = 1;
constexpr std::int32_t kMoveRepeatNewGame = 7;
constexpr std::int32_t kHintRepeatFlag = 4;
}  // namespace

Region ActionPlayer::tileClickRect(Point tile, Point origin) {
    Region rect{tile.x + 3, tile.y + 3, tile.x + 6, tile.y + 6};
    // Near the board's top-right corner the game draws over the tile's click point.
    const Region cornerBox{origin.x + 661, origin.y - 527, origin.x + 709, origin.y - 466};
    if (PointInRegion(cornerBox, RegionCentre(rect))) {
        rect = ShiftRegionY(rect, 13);
        rect = ShiftRegionX(rect, -4);
    }
    return rect;
}

bool ActionPlayer::click(const Region& rect, std::int32_t preDelay, ActionContext& context) {
    // A rectangle without inner points (an unused hot spot) or one reaching outside the game
    // window would click nothing of the game, or another window: refuse it.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!context.gameWindowSize(width, height)) return false;
    if (rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height) return false;
    return context.clickInRect(rect, preDelay);
}

bool ActionPlayer::performActions(const std::vector<std::int32_t>& actions, const HotSpotTable& hotSpots,
                                  Point origin, ActionContext& context) {
    if (!context.hasGameArea() || context.primaryButtonDown()) return true;

    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::int32_t code = actions[i];
        if (!context.autoPlayOn()) return true;
        const bool single = context.singleMove();
        if (!context.alwaysPlayAgain() && code == hotspot::kPlayAgain) {
            if (!single) return true;
        } else if (!single && !context.isGameForeground()) {
            return true;
        }

        if (code == action::kPlayMove) {
            const Point first = context.moveFirst();
            click(tileClickRect(first, origin), action::kFirstClickPreDelay, context);
            const Point second = context.moveSecond();
            if (second != kNoPoint) {
                const Region secondRect = tileClickRect(second, origin);
                hintPressCount_ = 0;
                context.waitPumping(action::kSecondClickDelay);
                click(secondRect, action::kButtonPreDelay, context);
            }
            if (first != lastFirstClick_) {
                lastFirstClick_ = first;
                moveRepeatCount_ = 0;
            } else {
                ++moveRepeatCount_;
                if (moveRepeatCount_ > kMoveRepeatFlag) context.setRepeatedMove();
                if (moveRepeatCount_ > kMoveRepeatNewGame) {
                    click(hotSpots[hotspot::kNewGame], action::kButtonPreDelay, context);
                }
            }
        } else if (code >= 0 && code < kHotSpotCount) {
            click(hotSpots[static_cast<std::size_t>(code)], action::kButtonPreDelay, context);
            if (code == hotspot::kHint) {
                ++hintPressCount_;
                if (hintPressCount_ > kHintRepeatFlag) context.setRepeatedNoMove();
            } else {
                hintPressCount_ = 0;
            }
            if (code == hotspot::kYellow) context.waitPumping(action::kAfterYellowDelay);
        }

        if (i + 1 < actions.size()) {
            context.waitPumping(static_cast<std::uint32_t>(std::max<std::int32_t>(context.playSpeed(), 0)) * action::kPlaySpeedUnit);
        }
    }
    return true;
}
