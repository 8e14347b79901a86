/*
 * Scaling arithmetic, text-slot placement, collapse toggling and the skin background copy. Each
 * function depends only on its arguments.
 */
#include "ui/SkinLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skin {

// dpiSum is two resolutions added together, so dividing by 2 * 96 gives their mean relative to 96.
// For example, 192 + 192 = 384 gives 2.0, and 96 + 96 or anything lower gives 1.0.
double scaleForDpiSum(std::int32_t dpiSum) { return std::max(1.0, dpiSum / (2.0 * 96.0)); }

// lround rounds halves away from zero; for example, 13 at 1.25 is 16.25, which becomes 16.
std::int32_t scaled(std::int32_t length, double scale) { return static_cast<std::int32_t>(std::lround(length * scale)); }

Point scaledPoint(Point point, double scale) { return {scaled(point.x, scale), scaled(point.y, scale)}; }

Region scaledRegion(const Region& region, double scale) {
    const Point topLeft = scaledPoint({region.left, region.top}, scale);
    // Width and height are scaled rather than the right and bottom edges. For example, {1,1,2,2}
    // at 1.5 has left 2 and width 3, so right = 2 + 3 - 1 = 4.
    return {topLeft.x, topLeft.y, topLeft.x + scaled(region.width(), scale) - 1,
            topLeft.y + scaled(region.height(), scale) - 1};
}

// Truncates rather than rounds; for example, 13 * 1.5 = 19.5 gives 19.
std::int32_t slotFontPixels(double scale) { return static_cast<std::int32_t>(kSlotFontPixels * scale); }

std::array<Region, kTextSlotCount> textSlotRects(std::int32_t w, std::int32_t h, double scale) {
    const auto s = [scale](std::int32_t length) { return scaled(length, scale); };
    return {{
        {s(9), h - s(21), w - s(75), h - s(4)},               // status
        {w - s(59), h - s(21), w, h - s(6)},                  // play clock
        {w - s(218), h - s(138), w - s(116), h - s(125)},     // games counter
        {w - s(115), h - s(138), w - s(5), h - s(125)},       // bug-report note
        {w - s(218), h - s(122), w - s(5), h - s(107)},       // unused
    }};
}

CollapseState toggleCollapse(const CollapseState& now, std::int32_t collapseOffset) {
    // The same offset is subtracted on collapse and added on expand, so two toggles restore the
    // original state exactly.
    const std::int32_t shift = now.expanded ? -collapseOffset : collapseOffset;
    CollapseState next = now;
    next.expanded = !now.expanded;
    for (ButtonPlace& place : next.buttons) place.topLeft.y += shift;
    next.client.height += shift;
    return next;
}

PixelBitmap skinBackground(const PixelBitmap& skin, std::int32_t width, std::int32_t height, std::int32_t fromRow) {
    if (skin.empty()) return PixelBitmap(width, height);
    PixelBitmap out(width, height, skin.at(skin.width() - 1, skin.height() - 1));
    const std::int32_t columns = std::min(width, skin.width());
    // Rows above the skin (fromRow + y < 0) are skipped and keep the fill colour. The loop stops
    // at the skin's last row.
    for (std::int32_t y = 0; y < height && fromRow + y < skin.height(); ++y) {
        if (fromRow + y < 0) continue;
        // Copies 3 bytes per pixel, limited to the narrower of the window and the skin.
        std::memcpy(out.row(y), skin.row(fromRow + y), static_cast<std::size_t>(columns) * 3);
    }
    return out;
}

}  // namespace skin
