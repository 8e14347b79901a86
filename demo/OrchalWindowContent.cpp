/*
 * Adapts the game to the window-content interface: paint draws the game's screen only after a
 * change, left presses are hit-tested and passed to the game, and mouse moves mark a change only
 * when the element under the pointer changes. changed() sets the dirty flag and stamps the clock
 * time. shown() renders on the next paint; with a delay it queues the picture under that stamp
 * until the clock has passed it. A resize discards both the cache and the queue so the new size is
 * drawn at once.
 */
#include "demo/OrchalWindowContent.h"

OrchalWindowContent::OrchalWindowContent(orchal::Game& game, const orchal::RenderOptions& options)
    : game_(game), options_(options) {}

OrchalWindowContent::OrchalWindowContent(orchal::Game& game, const orchal::RenderOptions& options,
                                         const Clock& clock, std::uint32_t delayMs)
    : game_(game), options_(options), clock_(&clock), delayMs_(delayMs) {}

void OrchalWindowContent::changed() {
    dirty_ = true;
    // Several changes before one paint collapse into one picture, stamped with the latest change's
    // time.
    if (clock_ != nullptr) changedAt_ = clock_->tickCount();
}

const PixelBitmap& OrchalWindowContent::shown() {
    // Drawing the game is the costly part of a screen copy: redraw only after a change.
    if (dirty_) {
        PixelBitmap fresh = orchal::renderScreen(game_, options_);
        dirty_ = false;
        // An empty cache (first paint or just after a resize) takes the picture at once even with
        // a delay, so there is always something to show.
        if (delayMs_ == 0 || cache_.empty()) {
            cache_ = std::move(fresh);
        } else {
            late_.emplace_back(changedAt_, std::move(fresh));
        }
    }
    const std::uint32_t now = clock_ != nullptr ? clock_->tickCount() : 0;
    // Unsigned subtraction: with a change at 1000 and a delay of 300, the picture is held at 1250
    // (250) and shown from 1300. Without a clock the delay is 0, so everything queued shows.
    while (!late_.empty() && now - late_.front().first >= delayMs_) {
        cache_ = std::move(late_.front().second);
        late_.pop_front();
    }
    return cache_;
}

void OrchalWindowContent::paint(PixelBitmap& target) {
    if (target.width() != options_.width || target.height() != options_.height) {
        // A new size shows at once, drawn afresh.
        options_.width = target.width();
        options_.height = target.height();
        cache_ = PixelBitmap();
        late_.clear();
        dirty_ = true;
    }
    const PixelBitmap& picture = shown();
    // A picture of another size leaves the target's pixels as they were.
    if (picture.width() == target.width() && picture.height() == target.height()) target = picture;
}

void OrchalWindowContent::mouseButton(MouseButton button, bool down, Point windowPoint) {
    if (button != MouseButton::Left || !down) return;
    const orchal::Hit hit = orchal::hitTest(game_, options_, windowPoint);
    ++tally_.clicks;
    if (hit.target == orchal::Target::Nothing) ++tally_.onNothing;
    std::vector<orchal::Event> happened = game_.press(hit);
    // Presses on nothing are counted apart, so only element presses that produced no event count
    // as without effect.
    if (happened.empty() && hit.target != orchal::Target::Nothing) {
        ++tally_.noEffect;
        ++tally_.noEffectByTarget[orchal::targetName(hit.target)];
        std::string detail = std::string(orchal::targetName(hit.target)) + " at (" + std::to_string(windowPoint.x) +
                             ", " + std::to_string(windowPoint.y) + ")";
        if (hit.target == orchal::Target::Tile) {
            detail += game_.isFree(hit.tile) ? ", free" : ", not free";
            detail += ", layer " + std::to_string(game_.tiles()[static_cast<std::size_t>(hit.tile)].place.layer);
        }
        detail += ", " + std::to_string(game_.held().size()) + " of " + std::to_string(game_.slotCount()) + " slots held";
        tally_.noEffectDetails.push_back(detail);
    }
    events_.insert(events_.end(), happened.begin(), happened.end());
    // Every left press marks a change, even one without events.
    changed();
}

void OrchalWindowContent::mouseMove(Point windowPoint) {
    // Stored in the options so the next render and this hit test both see the pointer.
    options_.hover = windowPoint;
    const orchal::Target target = orchal::hitTest(game_, options_, windowPoint).target;
    // Only buttons are drawn differently under the mouse.
    if (target != hoverTarget_) changed();
    hoverTarget_ = target;
}
