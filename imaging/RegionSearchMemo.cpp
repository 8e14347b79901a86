/*
 * Keeps up to 32 regions cut from the snapshot, each with the search answers found on its pixels.
 * cut finds or makes the entry for a region, evicting the least recently used entry when full, and
 * makes it current. It recopies the pixels and drops the answers only when the snapshot size
 * changed or the pixels differ. find and remember then work on that current entry, so they must
 * follow a cut.
 */
#include "imaging/RegionSearchMemo.h"

#include <algorithm>
#include <cstring>

#include "imaging/BitmapOps.h"

namespace {

// Whether `pixels`, cut from a snapshot of the same size at `region`, still shows the snapshot's
// pixels there; the parts outside the snapshot are black in both cuts.
bool stillShows(const PixelBitmap& snapshot, const Region& region, const PixelBitmap& pixels) {
    // Clips the region to the snapshot; for example, a region with left -5 gives left 0 and an
    // offset of 15 bytes into each cut row.
    const std::int32_t left = std::max(region.left, 0);
    const std::int32_t top = std::max(region.top, 0);
    const std::int32_t right = std::min(region.right, snapshot.width() - 1);
    const std::int32_t bottom = std::min(region.bottom, snapshot.height() - 1);
    // A region wholly off the snapshot cuts to all black, which cannot change.
    if (left > right || top > bottom) return true;
    const std::size_t bytes = static_cast<std::size_t>(right - left + 1) * 3;
    const std::size_t offset = static_cast<std::size_t>(left - region.left) * 3;
    for (std::int32_t y = top; y <= bottom; ++y) {
        if (std::memcmp(pixels.row(y - region.top) + offset, snapshot.row(y) + static_cast<std::size_t>(left) * 3,
                        bytes) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

const PixelBitmap& RegionSearchMemo::cut(const PixelBitmap& snapshot, const Region& region) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.region == region; });
    if (it == entries_.end()) {
        if (entries_.size() >= kMaxRegions) {
            it = std::min_element(entries_.begin(), entries_.end(),
                                  [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
            *it = Entry{};
        } else {
            it = entries_.emplace(entries_.end());
        }
        it->region = region;
    }
    Entry& entry = *it;
    entry.lastUse = ++uses_;
    current_ = static_cast<std::size_t>(it - entries_.begin());
    // A changed snapshot size forces a fresh cut even when the overlapping pixels still match.
    const bool same = !entry.pixels.empty() && entry.snapshotWidth == snapshot.width() &&
                      entry.snapshotHeight == snapshot.height() && stillShows(snapshot, region, entry.pixels);
    if (!same) {
        cropBitmapInto(snapshot, region, entry.pixels);
        entry.snapshotWidth = snapshot.width();
        entry.snapshotHeight = snapshot.height();
        entry.answers.clear();
    }
    return entry.pixels;
}

const RegionSearchMemo::Answer* RegionSearchMemo::find(const Search& search) const {
    for (const auto& [s, answer] : entries_[current_].answers) {
        if (s == search) return &answer;
    }
    return nullptr;
}

void RegionSearchMemo::remember(const Search& search, const Answer& answer) {
    entries_[current_].answers.emplace_back(search, answer);
}
