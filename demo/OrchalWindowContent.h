#pragma once
// The stand-in game inside a window of the in-memory desktop: it paints the game's screen and
// plays the clicks that reach it, counting what each click hit. Like a slow browser it can show
// each new picture a while after the change that made it, the old one until then.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/memory/MemoryDesktop.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"

struct ClickTally {
    std::int32_t clicks = 0;     // left presses that reached the game
    std::int32_t onNothing = 0;  // presses on no element of the game
    std::int32_t noEffect = 0;   // presses on an element that changed nothing
    std::map<std::string, std::int32_t> noEffectByTarget;  // what those presses hit
    std::vector<std::string> noEffectDetails;               // where, on what, in which state
};

class OrchalWindowContent final : public WindowContent {
public:
    OrchalWindowContent(orchal::Game& game, const orchal::RenderOptions& options);
    // Every picture shows `delayMs` after the latest change before it (by `clock`); 0: at once.
    OrchalWindowContent(orchal::Game& game, const orchal::RenderOptions& options, const Clock& clock,
                        std::uint32_t delayMs);

    void paint(PixelBitmap& target) override;
    void mouseButton(MouseButton button, bool down, Point windowPoint) override;
    void mouseMove(Point windowPoint) override;

    const ClickTally& tally() const { return tally_; }
    // Every event of the game since the start, in order.
    const std::vector<orchal::Event>& events() const { return events_; }
    // Render options as of the latest paint (the window's current size).
    const orchal::RenderOptions& options() const { return options_; }
    // Forces the next paint to draw the game afresh (after changing the game directly).
    void invalidate() { changed(); }

private:
    void changed();
    // The picture that shows now: the newest drawn at least delayMs_ after its change.
    const PixelBitmap& shown();

    orchal::Game& game_;
    orchal::RenderOptions options_;
    const Clock* clock_ = nullptr;
    std::uint32_t delayMs_ = 0;
    PixelBitmap cache_;
    bool dirty_ = true;
    std::uint32_t changedAt_ = 0;
    // Pictures drawn but not shown yet, oldest first, with the time of the change each shows.
    std::deque<std::pair<std::uint32_t, PixelBitmap>> late_;
    orchal::Target hoverTarget_ = orchal::Target::Nothing;
    ClickTally tally_;
    std::vector<orchal::Event> events_;
};
