#pragma once
// The recognition object: it owns the game window discovery, the game area location, the
// screen-state detection with its board reading, and the action player, and wires them to the
// platform, the solver and the user's options.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/ScreenImaging.h"
#include "input/MouseInput.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/InputDevice.h"
#include "platform/WindowSystem.h"
#include "recognition/ActionPlayer.h"
#include "recognition/BoardReader.h"
#include "recognition/ClickEffectWatch.h"
#include "recognition/GameAreaLocator.h"
#include "recognition/GameVisibility.h"
#include "recognition/GameWindowFinder.h"
#include "recognition/ScreenSearch.h"
#include "recognition/ScreenStateDetector.h"
#include "settings/Settings.h"
#include "solver/Engine.h"
#include "util/Random.h"

// The control cycle's automatic-play state, as the recognition reads it.
class AutoPlayState {
public:
    virtual ~AutoPlayState() = default;
    virtual bool autoPlayOn() const = 0;
    // The current run plays one action list only (Play Hint).
    virtual bool singleMove() const = 0;
};

class GameScreen {
public:
    struct Platform {
        WindowSystem& windows;
        InputDevice& input;
        Clock& clock;
        EventPump& pump;
        RandomSource& random;
    };

    // `settings` supplies "PlaySpeed", "Always play again", "End game in a season" and "Plan
    // ahead" as they stand at each call; `engine` receives the read board, the hint points and
    // the decision mode, and supplies the move.
    GameScreen(const Platform& platform, Engine& engine, const Settings& settings);
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;
    virtual ~GameScreen();

    // Set by the control cycle once it exists; without one automatic play counts as off.
    void setAutoPlayState(const AutoPlayState* state) { autoPlay_ = state; }

    // ---- window and game area ----
    bool findGameWindow() { return finder_.findGameWindow(locator_.origin()); }
    bool hasGameWindow() const { return finder_.hasGameWindow(); }
    bool bringGameToFront() { return finder_.bringGameToFront(); }
    bool zoomResetPending() const { return finder_.zoomResetPending(); }
    bool locateGameArea() { return locator_.locateGameArea(); }
    bool hasGameArea() const;
    bool isGameForeground() const;
    Point gameAreaOrigin() const { return locator_.origin(); }
    // Whether the part of the game that a step reads and clicks is fully on the screen with no
    // window in front of it; visible while no game area is known and on the site's pages.
    GameVisibility visibility() const;
    // Why the game window shows no game area that can be found: minimised, another tab shown,
    // partly off the screen, waiting to be in front for its zoom reset, or the game drawn at
    // another scale than 100 %.
    AreaSearchObstacle areaSearchObstacle() const;
    std::int32_t gameAreaVariant() const { return locator_.variant(); }

    // ---- game state ----
    // Locates the game area and returns the 40-character screen-state string of this step.
    std::string scanScreen();
    void rebuildHotSpots();
    const std::string& screenState() const { return detector_.keptState(); }
    const HotSpotTable& hotSpots() const { return detector_.hotSpots(); }
    const std::array<PixelBitmap, kHotSpotCount>& hotSpotPictures() const { return detector_.pictures(); }

    // ---- action player ----
    // Clicks the action list (hot spots, or 28 = the published move) into the game window.
    ActionOutcome performActions(const std::vector<std::int32_t>& actions);
    // Whether the latest scan shows the effect of the last clicks, or has waited long enough for
    // it (see ClickEffectWatch); true when no clicks wait for their effect.
    bool clickEffectShown();
    // The pointer's place now counts as where the program last put it (see MouseInput).
    void claimPointer() { mouse_.claimPointer(); }

    // ---- parts, for the display, tests and benchmarks ----
    GameWindowFinder& windowFinder() { return finder_; }
    GameAreaLocator& locator() { return locator_; }
    ScreenStateDetector& detector() { return detector_; }
    BoardReader& boardReader() { return boardReader_; }
    // Counts the board readings: the board reader's display copy changes only with this.
    std::uint64_t boardReadings() const { return boardReadings_; }
    ActionPlayer& actionPlayer() { return player_; }
    ScreenImaging& imaging() { return imaging_; }
    WindowHandle gameWindow() const { return finder_.gameWindow(); }

private:
    class LocatorLink;
    class BoardLink;
    class ActionLink;

    // What a scan's results depend on: the pixels (through the snapshot serial), the location and
    // the options that the scan reads.
    struct ScanInputs {
        std::uint64_t snapshotSerial = 0;
        Point origin;
        std::int32_t variant = 0;
        WindowHandle window = kNoWindow;
        std::int32_t seasonOption = 0;
        bool planAhead = false;
        friend bool operator==(const ScanInputs&, const ScanInputs&) = default;
    };

    bool autoPlayOn() const { return autoPlay_ != nullptr && autoPlay_->autoPlayOn(); }
    bool singleMove() const { return autoPlay_ != nullptr && autoPlay_->singleMove(); }

    WindowSystem& windows_;
    InputDevice& input_;
    Clock& clock_;
    EventPump& pump_;
    Engine& engine_;
    const Settings& settings_;
    const AutoPlayState* autoPlay_ = nullptr;

    ScreenImaging imaging_;
    GameWindowFinder finder_;
    MouseInput mouse_;
    ImagingScreenSearch search_;
    std::unique_ptr<LocatorLink> locatorLink_;
    std::unique_ptr<BoardLink> boardLink_;
    std::unique_ptr<ActionLink> actionLink_;
    GameAreaLocator locator_;
    ScreenStateDetector detector_;
    BoardReader boardReader_;
    ActionPlayer player_;
    ClickEffectWatch clickEffect_;
    std::uint64_t clicksMade_ = 0;
    std::optional<ScanInputs> lastScan_;
    std::uint64_t boardReadings_ = 0;
};
