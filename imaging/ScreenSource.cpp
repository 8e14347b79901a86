/*
 * Converts between window rectangles with exclusive right and bottom edges and inclusive regions,
 * and gives the default refresh (copy, then compare row by row) and drawing report.
 */
#include "imaging/ScreenSource.h"

#include <cstring>

// For example {10, 20, 110, 70} covers the region {10, 20, 109, 69}.
Region pixelsOf(const ScreenRect& rect) { return {rect.left, rect.top, rect.right - 1, rect.bottom - 1}; }

ScreenRect screenRectOf(const Region& region) {
    return {region.left, region.top, region.right + 1, region.bottom + 1};
}

Region snapshotToScreen(const Region& area, const ScreenRect& outer) {
    return {outer.left + area.left, outer.top + area.top, outer.left + area.right, outer.top + area.bottom};
}

std::optional<bool> ScreenSource::refreshScreen(const Region& region, PixelBitmap& target, Point at) {
    PixelBitmap copy;
    // A back end that answers with another size has failed too.
    if (!copyScreen(region, copy) || copy.width() != region.width() || copy.height() != region.height()) {
        return std::nullopt;
    }
    bool changed = false;
    for (std::int32_t y = 0; y < copy.height(); ++y) {
        std::uint8_t* to = target.row(at.y + y) + static_cast<std::size_t>(at.x) * 3;
        // The call comes before `|| changed` so that rows after the first changed one are still
        // copied.
        changed = copyIfChanged(copy.row(y), to, copy.stride()) || changed;
    }
    return changed;
}

// Without drawing reports, the whole region may have been drawn on, whatever the mark.
std::optional<Region> ScreenSource::drawnWithin(std::uint64_t, const Region& region) { return region; }

bool copyIfChanged(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) {
    if (std::memcmp(from, to, bytes) == 0) return false;
    std::memcpy(to, from, bytes);
    return true;
}
