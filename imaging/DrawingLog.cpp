/*
 * Numbers each drawn rectangle in a bounded deque and answers which parts of a region were drawn
 * on after a mark.
 */
#include "imaging/DrawingLog.h"

void DrawingLog::add(const Region& area) {
    drawings_.push_back({++count_, area});
    if (drawings_.size() > kKept) {
        forgottenThrough_ = drawings_.front().number;
        drawings_.pop_front();
    }
}

std::optional<Region> DrawingLog::drawnWithin(std::uint64_t mark, const Region& region) const {
    // Drawings after this mark may already be forgotten, so the whole region counts as drawn.
    if (mark < forgottenThrough_) return region;
    std::optional<Region> within;
    // Numbers rise along the deque, so the walk goes from the newest and stops at the first
    // drawing not after the mark.
    for (auto it = drawings_.rbegin(); it != drawings_.rend() && it->number > mark; ++it) {
        const std::optional<Region> part = clipRegion(it->area, region);
        if (!part) continue;
        within = within ? boundingRegion(*within, *part) : *part;
    }
    return within;
}
