#include "ui/SkinLayout.h"

#include <algorithm>
#include <cstring>

namespace skin {

std::array<Region, kTextSlotCount> TextSlotRects(std::int32_t w, std::int32_t h) {
    return {{
        {9, h - 21, w - 75, h - 4},           // status
        {w - 59, h - 21, w, h - 6},           // play clock
        {w - 218, h - 138, w - 116, h - 125}, // games counter
        {w - 115, h - 138, w - 5, h - 125},   // bug-report note
        {w - 218, h - 122, w - 5, h - 107},   // unused
    }};
}

CollapseState ToggleCollapse(const CollapseState& now) {
    const std::int32_t shift = now.expanded ? -kCollapseOffset : kCollapseOffset;
    CollapseState next = now;
    next.expanded = !now.expanded;
    for (ButtonPlace& place : next.buttons) place.topLeft.y += shift;
    next.client.height += shift;
    return next;
}

std::optional<Size> ScaledWindowSize(std::int32_t dpiSum, std::int32_t skinWidth, std::int32_t skinHeight) {
    if (dpiSum < 194) return std::nullopt;
    const double k = dpiSum >= 290 ? 1.39 : dpiSum >= 242 ? 1.21 : 1.18;
    return Size{static_cast<std::int32_t>(skinWidth * 1.03), static_cast<std::int32_t>(skinHeight * k)};
}

PixelBitmap SkinBackground(const PixelBitmap& skin, std::int32_t width, std::int32_t height, std::int32_t fromRow) {
    if (skin.empty()) return PixelBitmap(width, height);
    PixelBitmap out(width, height, skin.at(skin.width() - 1, skin.height() - 1));
    const std::int32_t columns = std::min(width, skin.width());
    for (std::int32_t y = 0; y < height && fromRow + y < skin.height(); ++y) {
        if (fromRow + y < 0) continue;
        std::memcpy(out.row(y), skin.row(fromRow + y), static_cast<std::size_t>(columns) * 3);
    }
    return out;
}

}  // namespace skin
