/*
 * Two thin adapters: each GamePort call is passed straight to GameScreen, and each AutoPlayState
 * query reads the control cycle at the moment it is asked. Both hold references only, so the
 * screen and the cycle must outlive them, and nothing is cached between calls.
 */
#pragma once
// Connects GameScreen to the control cycle: the cycle's game port, and the cycle's
// automatic-play state as the recognition reads it.

#include <string>

#include "app/ControlCycle.h"
#include "app/CycleInterfaces.h"
#include "recognition/GameScreen.h"

class GameScreenGamePort final : public GamePort {
public:
    explicit GameScreenGamePort(GameScreen& screen) : screen_(screen) {}

    bool hasGameWindow() override { return screen_.hasGameWindow(); }
    bool hasGameArea() override { return screen_.hasGameArea(); }
    bool locateGameArea() override { return screen_.locateGameArea(); }
    bool isGameForeground() override { return screen_.isGameForeground(); }
    void bringGameToFront() override { screen_.bringGameToFront(); }
    AreaSearchObstacle areaSearchObstacle() override { return screen_.areaSearchObstacle(); }
    GameVisibility gameVisibility() override { return screen_.visibility(); }
    std::string scanScreen() override { return screen_.scanScreen(); }
    // The outcome is GameScreen's own; the port adds no retry or check.
    ActionOutcome performActions(const ActionList& actions) override { return screen_.performActions(actions); }
    bool clickEffectShown() override { return screen_.clickEffectShown(); }
    void claimPointer() override { screen_.claimPointer(); }

private:
    GameScreen& screen_;
};

class ControlCycleAutoPlayState final : public AutoPlayState {
public:
    // A const reference: the recognition can read the cycle's state but not change it.
    explicit ControlCycleAutoPlayState(const ControlCycle& cycle) : cycle_(cycle) {}
    bool autoPlayOn() const override { return cycle_.autoPlayOn(); }
    bool singleMove() const override { return cycle_.singleMove(); }

private:
    const ControlCycle& cycle_;
};
