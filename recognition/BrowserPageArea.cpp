#include "recognition/BrowserPageArea.h"

namespace {

bool RowIsOneColour(const PixelBitmap& picture, std::int32_t y, std::int32_t left, std::int32_t right, Bgr colour) {
    for (std::int32_t x = left; x <= right; ++x) {
        if (!(picture.at(x, y) == colour)) return false;
    }
    return true;
}

}  // namespace

std::optional<Region> FindBrowserPageArea(const PixelBitmap& window) {
    const std::int32_t w = window.width();
    const std::int32_t h = window.height();
    if (w < 2 * browser::kMaxFrame + 2 || h <= browser::kToolbarRows + 1) return std::nullopt;
    const std::int32_t centre = w / 2;
    for (std::int32_t y = browser::kToolbarRows; y + 1 < h; ++y) {
        // The run of the centre pixel's colour along the row must reach into both frames.
        const Bgr line = window.at(centre, y);
        std::int32_t left = centre;
        while (left > 0 && window.at(left - 1, y) == line) --left;
        std::int32_t right = centre;
        while (right + 1 < w && window.at(right + 1, y) == line) ++right;
        const std::int32_t frame = left;
        if (frame > browser::kMaxFrame || w - 1 - right != frame) continue;

        // A line: the page's first row below it is not that colour all across.
        if (RowIsOneColour(window, y + 1, left, right, line)) continue;
        const Bgr toolbar = window.at(centre, y - 1);
        if (toolbar == line) continue;
        bool band = true;
        for (std::int32_t k = 1; k <= browser::kToolbarRows && band; ++k)
            band = RowIsOneColour(window, y - k, left, right, toolbar);
        if (!band) continue;

        const Region page{left, y + 1, right, h - 1 - frame};
        if (page.bottom < page.top) return std::nullopt;
        return page;
    }
    return std::nullopt;
}
