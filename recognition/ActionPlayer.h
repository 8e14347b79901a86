#pragma once
// Turns the solver's action list into clicks on the game window: hot-spot buttons and the two
// tiles of the published move, paced by the play speed, refused while the user holds the mouse
// or the game is not in front, and ended when the user takes the mouse. Counts repeated moves and
// hint presses for the solver.

#include <cstdint>
#include <vector>

#include "input/MouseInput.h"
#include "recognition/ActionOutcome.h"
#include "recognition/ScreenStateDetector.h"
#include "solver/Tile.h"
#include "util/Geometry.h"

// What the action player consults and drives: the located game, the solver's move and flags,
// the user's options, the automatic-play state, the mouse and the waits.
class ActionContext {
public:
    virtual ~ActionContext() = default;

    virtual bool hasGameArea() = 0;
    virtual bool isGameForeground() = 0;
    // The user holds a mouse button (any of them).
    virtual bool buttonHeld() = 0;

    virtual bool autoPlayOn() = 0;
    virtual bool singleMove() = 0;
    virtual std::int32_t playSpeed() = 0;
    virtual bool alwaysPlayAgain() = 0;

    // The published move, both clicks as one unit.
    virtual PairClicks move() = 0;
    // The board of the latest reading: where each tile lies and on which layer.
    virtual const Board& readBoard() = 0;
    virtual void setRepeatedMove() = 0;
    virtual void setRepeatedNoMove() = 0;

    // One click at a pseudo-random point of `rect` (snapshot coordinates) of the game window.
    virtual ClickResult clickInRect(const Region& rect, std::int32_t preDelayMs) = 0;
    // Waits while the user interface keeps handling its events.
    virtual void waitPumping(std::uint32_t ms) = 0;
    // The game window's outer size; clicks outside (0, 0, width - 1, height - 1) are refused.
    virtual bool gameWindowSize(std::int32_t& width, std::int32_t& height) = 0;
};

namespace action {
inline constexpr std::int32_t kFirstClickPreDelay = 50;
inline constexpr std::int32_t kButtonPreDelay = 0;
inline constexpr std::uint32_t kSecondClickDelay = 100;
inline constexpr std::uint32_t kAfterYellowDelay = 2000;
}  // namespace action

class ActionPlayer {
public:
    // `origin` is the game area origin; `hotSpots` the current region table. A click that finds
    // the pointer moved by the user ends the list.
    ActionOutcome performActions(const std::vector<std::int32_t>& actions, const HotSpotTable& hotSpots, Point origin,
                        ActionContext& context);

    Point lastFirstClick() const { return lastFirstClick_; }
    std::int32_t moveRepeatCount() const { return moveRepeatCount_; }
    std::int32_t hintPressCount() const { return hintPressCount_; }

    // Rectangle clicked for a tile whose reference point is `tile`: 3 to 5 pixels right of and
    // below it, moved out of the corner box. When `board` has that tile and a higher tile or
    // another tile's top edge is drawn over the rectangle, the nearest rectangle of the tile's
    // face that nothing covers instead (unchanged when there is none).
    static Region tileClickRect(Point tile, Point origin, const Board& board);

private:
    ClickResult click(const Region& rect, std::int32_t preDelay, ActionContext& context);

    Point lastFirstClick_ = kNoPoint;
    std::int32_t moveRepeatCount_ = 0;
    std::int32_t hintPressCount_ = 0;
};
