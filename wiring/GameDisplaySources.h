/*
 * Adapts the running objects to the display's DisplaySources interface: every query is forwarded
 * to the screen, the engine or the settings, with no copies and no state of its own. It holds
 * references, so all three must outlive it, and option changes in the settings show at the next
 * query.
 */
#pragma once
// The board display's sources on the running system: the recognition's board copy and hot-spot
// pictures, the engine's search board, move and show-move request, and the user's options.

#include "recognition/GameScreen.h"
#include "settings/Settings.h"
#include "solver/Engine.h"
#include "ui/WendrelDisplay.h"

class GameDisplaySources final : public DisplaySources {
public:
    GameDisplaySources(GameScreen& screen, Engine& engine, const Settings& settings)
        : screen_(screen), engine_(engine), settings_(settings) {}

    Region boardRegion() const override { return screen_.boardReader().displayRegion(); }
    const PixelBitmap& boardCapture() const override { return screen_.boardReader().displayCopy(); }
    // The count of board readings serves as the serial, so a new reading changes it.
    std::uint64_t boardCaptureSerial() const override { return screen_.boardReadings(); }
    const PixelBitmap& hotSpotPicture(int position) const override {
        return screen_.hotSpotPictures().at(static_cast<std::size_t>(position));
    }
    const Board& searchBoard() const override { return engine_.searchBoard(); }
    PairClicks move() const override { return engine_.move(); }
    bool alwaysHint() const override { return settings_.alwaysHint; }
    bool showAllMatches() const override { return settings_.showAllMatches; }
    bool showHighlightedMatches() const override { return settings_.showHighlightedMatches; }
    bool showMoveRequested() const override { return engine_.showMoveRequested(); }
    // The request lives on the engine, so when the display clears it, the engine sees that change.
    void setShowMoveRequested(bool value) override { engine_.setShowMoveRequested(value); }

private:
    GameScreen& screen_;
    Engine& engine_;
    const Settings& settings_;
};
