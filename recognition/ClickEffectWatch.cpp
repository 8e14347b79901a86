#include "recognition/ClickEffectWatch.h"

#include <algorithm>

GamePicture GamePicture::of(const std::string& state, const Board& board, const std::vector<Point>& hints) {
    GamePicture picture;
    picture.state = state;
    picture.tiles.reserve(board.size());
    for (const Tile& t : board) picture.tiles.push_back({t.x, t.y, t.layer, t.held});
    picture.hints = hints;
    return picture;
}

bool GamePicture::hasBoardTileAt(Point point) const {
    return std::any_of(tiles.begin(), tiles.end(),
                       [&](const Place& p) { return !p.held && p.x == point.x && p.y == point.y; });
}

void ClickEffectWatch::clicked(GamePicture before, std::vector<Point> tiles, std::uint32_t now) {
    pending_ = Pending{std::move(before), std::move(tiles), now, std::nullopt};
}

bool ClickEffectWatch::showsEffect(const GamePicture& reading) const {
    if (pending_->tiles.empty()) return !(reading == pending_->before);
    return std::none_of(pending_->tiles.begin(), pending_->tiles.end(),
                        [&](Point tile) { return reading.hasBoardTileAt(tile); });
}

bool ClickEffectWatch::ready(const GamePicture& reading, std::uint32_t now) {
    if (!pending_) return true;
    Pending& p = *pending_;
    // Unsigned difference: correct across the wrap of the tick counter.
    const bool overdue = static_cast<std::uint32_t>(now - p.since) >= kLimitMs;
    // A picture that had to be waited for may still be on its way: it counts once two readings
    // in a row agree.
    const bool settled = !p.lastReading || *p.lastReading == reading;
    if (!overdue && (!showsEffect(reading) || !settled)) {
        p.lastReading = reading;
        return false;
    }
    pending_.reset();
    return true;
}
