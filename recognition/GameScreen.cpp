#include "recognition/GameScreen.h"

#include <algorithm>

#include "platform/PlatformHelpers.h"

// Location's view of window discovery and the mouse.
class GameScreen::LocatorLink final : public LocatorEnvironment {
public:
    explicit LocatorLink(GameScreen& screen) : s_(screen) {}
    bool primaryButtonDown() override { return IsMouseButtonDown(s_.input_, false); }
    bool findGameWindow() override { return s_.finder_.findGameWindow(s_.locator_.origin()); }
    WindowHandle gameWindow() const override { return s_.finder_.gameWindow(); }
    bool gameTabHidden() override { return s_.finder_.gameTabHidden(); }
    std::optional<ScreenRect> windowRect(WindowHandle window) override { return s_.windows_.windowRect(window); }
    void prepareGameWindow() override {
        bool sideIconSeen = s_.locator_.sideIconSeen();
        bool areaLocked = s_.locator_.areaLocked();
        s_.finder_.prepareGameWindow(s_.autoPlayOn(), sideIconSeen, areaLocked);
        if (sideIconSeen != s_.locator_.sideIconSeen() || areaLocked != s_.locator_.areaLocked()) {
            s_.locator_.onGameWindowChanged();
        }
    }
    bool fittedBrowserWindowValid() override {
        const WindowHandle fitted = s_.finder_.fittedBrowserWindow();
        return fitted != kNoWindow && s_.windows_.isWindow(fitted);
    }
    void clearFittedBrowserWindow() override { s_.finder_.clearFittedBrowserWindow(); }

private:
    GameScreen& s_;
};

// The scan's view of the read board.
class GameScreen::BoardLink final : public BoardAccess {
public:
    explicit BoardLink(GameScreen& screen) : s_(screen) {}
    void clearReadBoard() override { s_.engine_.readBoard().clear(); }
    // "Plan ahead" applies to the reading and to the searches on it at once: that mode decides
    // from the faces of every uncovered tile, and only it is given them.
    void readBoard(const std::string& state) override {
        const bool planAhead = s_.settings_.planAhead;
        s_.engine_.setPlanAhead(planAhead);
        s_.boardReader_.setUncoveredFaces(planAhead);
        s_.boardReader_.readBoard(s_.locator_.origin(), state);
        ++s_.boardReadings_;
    }

private:
    GameScreen& s_;
};

// The action player's view of the game, the solver, the options and the mouse.
class GameScreen::ActionLink final : public ActionContext {
public:
    explicit ActionLink(GameScreen& screen) : s_(screen) {}
    bool hasGameArea() override { return s_.hasGameArea(); }
    bool isGameForeground() override { return s_.isGameForeground(); }
    bool buttonHeld() override { return isAnyMouseButtonDown(s_.input_); }
    bool autoPlayOn() override { return s_.autoPlayOn(); }
    bool singleMove() override { return s_.singleMove(); }
    std::int32_t playSpeed() override { return s_.settings_.playSpeed; }
    bool alwaysPlayAgain() override { return s_.settings_.alwaysPlayAgain; }
    PairClicks move() override { return s_.engine_.move(); }
    const Board& readBoard() override { return s_.engine_.readBoard(); }
    void setRepeatedMove() override { s_.engine_.setRepeatedMove(true); }
    void setRepeatedNoMove() override { s_.engine_.setRepeatedNoMove(true); }
    ClickResult clickInRect(const Region& rect, std::int32_t preDelay) override {
        const ClickResult result =
            s_.mouse_.clickInRect(s_.finder_.gameWindow(), rect, MouseInput::kCallButton,
                                  MouseInput::kCallRestoreCursor, MouseInput::kCallDoubleClick,
                                  MouseInput::kCallRestoreDelay, static_cast<std::uint32_t>(preDelay),
                                  MouseInput::kCallHoldBase);
        if (result == ClickResult::kClicked) ++s_.clicksMade_;
        return result;
    }
    void waitPumping(std::uint32_t ms) override { WaitPumping(s_.pump_, s_.clock_, ms); }
    bool gameWindowSize(std::int32_t& width, std::int32_t& height) override {
        const std::optional<ScreenRect> outer = s_.windows_.windowRect(s_.finder_.gameWindow());
        if (!outer) return false;
        width = outer->right - outer->left;
        height = outer->bottom - outer->top;
        return true;
    }

private:
    GameScreen& s_;
};

GameScreen::GameScreen(const Platform& platform, Engine& engine, const Settings& settings)
    : windows_(platform.windows),
      input_(platform.input),
      clock_(platform.clock),
      pump_(platform.pump),
      engine_(engine),
      settings_(settings),
      imaging_(platform.windows),
      finder_(platform.windows, platform.input, platform.clock),
      mouse_(platform.windows, platform.input, platform.clock, platform.random),
      search_(imaging_),
      locatorLink_(std::make_unique<LocatorLink>(*this)),
      boardLink_(std::make_unique<BoardLink>(*this)),
      actionLink_(std::make_unique<ActionLink>(*this)),
      locator_(*locatorLink_, search_, [this](Point origin) { detector_.rebuildHotSpots(origin); },
               [](Point origin) { return boundingRegion(BoardReader::readArea(origin), playArea(origin)); }),
      boardReader_(imaging_, engine.readBoard(), engine.hintPoints()) {
    // The visibility of the step is checked again right before each press: the waits between the
    // clicks let other windows come over the game, or the user show another tab of its browser
    // (no pixels, a few window queries).
    mouse_.setPressCheck([this] { return !finder_.gameTabHidden() && visibility() == GameVisibility::kVisible; });
}

GameScreen::~GameScreen() = default;

bool GameScreen::hasGameArea() const {
    return finder_.hasGameWindow() && isGameAreaOriginKnown(locator_.origin());
}

bool GameScreen::isGameForeground() const {
    return hasGameArea() && windows_.foregroundWindow() == finder_.gameWindow();
}

GameVisibility GameScreen::visibility() const {
    // The play area is placed from the game's own origin. On the site's pages the origin is the
    // home icon, and their buttons are clicked where the checks found them on the screen.
    const std::int32_t variant = locator_.variant();
    if (!hasGameArea() || (variant != area::kVariantBoard && variant != area::kVariantDimmed)) {
        return GameVisibility::kVisible;
    }
    return checkGameVisibility(windows_, finder_.gameWindow(), playArea(locator_.origin()));
}

AreaSearchObstacle GameScreen::areaSearchObstacle() const {
    const WindowHandle window = finder_.gameWindow();
    if (window == kNoWindow) return AreaSearchObstacle::kNone;
    if (windows_.isMinimised(window)) return AreaSearchObstacle::kMinimised;
    if (finder_.gameTabHidden()) return AreaSearchObstacle::kTabHidden;
    if (const std::optional<ScreenRect> frame = windows_.windowRect(window)) {
        const Region whole = RegionToOrigin(pixelsOf(*frame));
        if (checkGameVisibility(windows_, window, whole) == GameVisibility::kPartlyOffScreen)
            return AreaSearchObstacle::kPartlyOffScreen;
    }
    // The zoom reset still to come may undo a drawn scale; a drawn scale explains a page that
    // does not settle.
    if (finder_.zoomResetPending()) return AreaSearchObstacle::kNotInFront;
    switch (locator_.drawnScale()) {
        case 125: return AreaSearchObstacle::kDrawnAt125;
        case 150: return AreaSearchObstacle::kDrawnAt150;
        case 200: return AreaSearchObstacle::kDrawnAt200;
        default: break;
    }
    return finder_.pageFitStopped() ? AreaSearchObstacle::kPageNotSettling : AreaSearchObstacle::kNone;
}

std::string GameScreen::scanScreen() {
    if (!locator_.locateGameArea()) return ScreenStateDetector::templateState();
    if (IsMouseButtonDown(input_, false)) return detector_.keptState();
    // The same pixels scanned with the same inputs would give the same screen state, board, hint
    // points and pictures: the last scan's stand.
    const ScanInputs inputs{imaging_.snapshotSerial(), locator_.origin(),     locator_.variant(),
                            finder_.gameWindow(),      settings_.endOnSeason, settings_.planAhead};
    if (lastScan_ == inputs) return detector_.keptState();
    lastScan_.reset();
    std::string state =
        detector_.scan(locator_.variant(), settings_.endOnSeason, finder_.gameWindow(), search_, *boardLink_);
    lastScan_ = inputs;
    return state;
}

void GameScreen::rebuildHotSpots() {
    detector_.rebuildHotSpots(locator_.origin());
    lastScan_.reset();
}

ActionOutcome GameScreen::performActions(const std::vector<std::int32_t>& actions) {
    GamePicture before = GamePicture::of(detector_.keptState(), engine_.readBoard(), engine_.hintPoints());
    const PairClicks move = engine_.move();
    const std::uint64_t clicksBefore = clicksMade_;
    const ActionOutcome outcome = player_.performActions(actions, detector_.hotSpots(), locator_.origin(), *actionLink_);
    if (clicksMade_ != clicksBefore) {
        // A move's effect is that its tiles leave the board; a button's, any change.
        std::vector<Point> tiles;
        if (std::find(actions.begin(), actions.end(), kActionPlayMove) != actions.end()) {
            for (const Point p : {move.first, move.second})
                if (p.x >= 0 && p.y >= 0) tiles.push_back(p);
        }
        clickEffect_.clicked(std::move(before), std::move(tiles), clock_.tickCount());
    }
    return outcome;
}

bool GameScreen::clickEffectShown() {
    if (!clickEffect_.waiting()) return true;
    return clickEffect_.ready(GamePicture::of(detector_.keptState(), engine_.readBoard(), engine_.hintPoints()),
                              clock_.tickCount());
}
