#include "recognition/BrowserPageArea.h"

namespace {

bool rowIsOneColour(const PixelBitmap& picture, std::int32_t y, std::int32_t left, std::int32_t right, Bgr colour) {
    for (std::int32_t x = left; x <= right; ++x) {
        if (!(picture.at(x, y) == colour)) return false;
    }
    return true;
}

// Row y is a separator line over [left, right] closing a band of kToolbarRows rows of one other
// colour above it (`band`, when given, must be that colour): the line and band conditions of
// the header.
bool closesBand(const PixelBitmap& picture, std::int32_t y, std::int32_t left, std::int32_t right,
                const Bgr* band = nullptr) {
    if (y < browser::kToolbarRows || y + 1 >= picture.height()) return false;
    const Bgr line = picture.at(left, y);
    if (!rowIsOneColour(picture, y, left, right, line) || rowIsOneColour(picture, y + 1, left, right, line)) {
        return false;
    }
    const Bgr above = picture.at(left, y - 1);
    if (above == line || (band != nullptr && !(above == *band))) return false;
    for (std::int32_t k = 1; k <= browser::kToolbarRows; ++k) {
        if (!rowIsOneColour(picture, y - k, left, right, above)) return false;
    }
    return true;
}

// The last row of the page: above the rows of the frame's inner colour across the window at its
// bottom, below which only the frame's outer border and a shadow may lie; without a frame, the
// picture's last row.
std::int32_t pageBottom(const PixelBitmap& picture, std::int32_t left, std::int32_t right, std::int32_t top) {
    const std::int32_t h = picture.height();
    if (left == 0) return h - 1;
    const Bgr frame = picture.at(left - 1, top);
    for (std::int32_t y = h - 1; y > top && y >= h - 2 * browser::kMaxFrame; --y) {
        if (!rowIsOneColour(picture, y, left - 1, right + 1, frame)) continue;
        while (y > top && rowIsOneColour(picture, y - 1, left - 1, right + 1, frame)) --y;
        return y - 1;
    }
    return h - 1 - left;
}

}  // namespace

std::optional<Region> findBrowserPageArea(const PixelBitmap& window) {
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
        if (!closesBand(window, y, left, right)) continue;

        // Info bars below the toolbar: each starts with rows of one colour under the line above
        // it and ends in a line of the same colour as that one, closing rows of its first colour.
        // A bar's line lies over the page's first row (measured with Chromium 156).
        std::int32_t top = y + 1;
        for (std::int32_t below = top; below + browser::kToolbarRows < h;) {
            const Bgr barColour = window.at(left, below);
            bool plainTop = true;
            for (std::int32_t k = 0; k < browser::kToolbarRows && plainTop; ++k)
                plainTop = rowIsOneColour(window, below + k, left, right, barColour);
            std::int32_t end = below + browser::kToolbarRows;
            while (plainTop && end < below + browser::kMaxInfoBarRows && end + 1 < h &&
                   !(window.at(left, end) == line && closesBand(window, end, left, right, &barColour))) {
                ++end;
            }
            if (!plainTop || end >= below + browser::kMaxInfoBarRows || end + 1 >= h) break;
            top = end;
            below = end + 1;
        }

        const Region page{left, top, right, pageBottom(window, left, right, top)};
        if (page.bottom < page.top) return std::nullopt;
        return page;
    }
    return std::nullopt;
}
