#pragma once
// The companion's core against the stand-in game on the in-memory desktop: the game in a
// browser-like window among other windows, the recognition, the engine, the action player and
// the control cycle, all on the desktop's virtual clock. Runs AutoPlay over seeded deals and
// reports how each deal ended and what the clicks hit.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "platform/memory/MemoryDesktop.h"
#include "settings/Settings.h"
#include "sim/OrchalGame.h"

class ControlCycle;
class Engine;
class GameScreen;

inline Settings rigSettings() {
    Settings settings;
    settings.playSpeed = 1;
    settings.alwaysHint = false;
    return settings;
}

struct RigOptions {
    std::uint32_t seed = 1;
    int slots = 2;
    orchal::LayoutKind layout = orchal::LayoutKind::Pyramid;
    bool showIntro = false;
    bool browserMode = false;
    int playAgainLayout = 0;        // 0 alternate, 1 or 2 fixed
    // The user's options: the program's defaults at the fastest speed and without hints.
    Settings settings = rigSettings();
    int deals = 1;                  // the run ends once this many deals have ended
    // Virtual time after which a run that has not ended its deals counts as stuck.
    std::uint32_t timeLimitMs = 30u * 60u * 1000u;
    // Where the game area origin lies inside the game's window content.
    Point origin{25, 605};
    // Each new picture of the game reaches the screen this late (a slow browser); 0: at once.
    std::uint32_t frameDelayMs = 0;
};

struct DealResult {
    bool cleared = false;
    std::int32_t pairsRemoved = 0;
    std::int32_t tilesLeft = 0;
    std::uint32_t virtualMs = 0;    // from AutoPlay's start (or the previous deal's end)
};

struct RigResult {
    std::vector<DealResult> deals;
    std::int32_t clicks = 0;             // presses that reached the game
    std::int32_t clicksOnNothing = 0;    // presses on no element of the game
    std::int32_t clicksNoEffect = 0;     // presses on an element that changed nothing
    std::map<std::string, std::int32_t> noEffectByTarget;
    std::vector<std::string> noEffectDetails;
    std::int32_t clicksOutsideGame = 0;  // presses that landed in any other window or the desktop
    std::int32_t gamesCounted = 0;       // the statistics line's games counter
    bool stuck = false;                  // the time limit passed before the deals ended
    bool autoPlayStopped = false;        // AutoPlay switched itself off
    std::uint32_t virtualMs = 0;
    // The game's buttons pressed, the shuffles and the hints shown, in order ("hint", "shuffle", ...).
    std::vector<std::string> buttons;
};

class AutoPlayRig {
public:
    explicit AutoPlayRig(const RigOptions& options);
    ~AutoPlayRig();

    // Starts the control cycle, switches AutoPlay on once the game area is located and runs
    // the virtual clock until the deals have ended, AutoPlay stopped or the time limit passed.
    RigResult run();

    // The desktop's screen as it looks now.
    PixelBitmap screen() const;
    MemoryDesktop& desktop();
    orchal::Game& game();
    GameScreen& gameScreen();
    Engine& engine();
    ControlCycle& cycle();
    Settings& settings();
    WindowHandle gameWindow() const;  // the top-level window that shows the game

    // Runs the virtual clock for `ms` (firing timers) without judging anything.
    void runFor(std::uint32_t ms);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
