#include "imaging/ScreenImaging.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "imaging/BitmapOps.h"
#include "imaging/SubImageSearch.h"

ScreenImaging::ScreenImaging(ScreenSource& screen) : ScreenImaging(screen, wendrelResourceTable()) {}

ScreenImaging::ScreenImaging(ScreenSource& screen, ResourceTable resources) : screen_(screen), resources_(resources) {}

bool ScreenImaging::CaptureRegion(WindowHandle source, const Region& region, PixelBitmap& out) {
    if (!isBitmapRegion(region)) {
        out = PixelBitmap();
        return false;
    }
    if (source != screen_.desktopWindow()) {
        out = CropBitmap(snapshot_, region);
        return true;
    }
    const std::int32_t width = region.right - region.left + 1;
    const std::int32_t height = region.bottom - region.top + 1;
    // The back end sizes `out` itself (black off the screen) and reuses its storage when it
    // already has the region's size, so repeated snapshots of one window allocate nothing.
    const bool copied = screen_.copyScreen(region, out);
    if (out.width() != width || out.height() != height) {
        // The caller always gets the requested size, whatever the back end did.
        out = PixelBitmap(width, height);
        return false;
    }
    return copied;
}

bool ScreenImaging::TakeSnapshot(WindowHandle window) {
    ++snapshotSerial_;
    refreshedParts_.clear();
    snapshotWindow_ = kNoWindow;
    held_.parts.clear();
    const std::optional<ScreenRect> outer = screen_.windowRect(window);
    if (!outer) {
        snapshot_ = PixelBitmap();
        return false;
    }
    const std::uint64_t mark = screen_.drawingMark();
    const Region region = snapshotRegion(*outer);
    if (!CaptureRegion(screen_.desktopWindow(), region, snapshot_)) return false;
    snapshotWindow_ = window;
    held_ = {{Region{0, 0, region.right - outer->left, region.bottom - outer->top}}, *outer, mark};
    return true;
}

PixelBitmap ScreenImaging::captureWindow(WindowHandle window) {
    const std::optional<ScreenRect> outer = screen_.windowRect(window);
    PixelBitmap picture;
    if (!outer || !CaptureRegion(screen_.desktopWindow(), snapshotRegion(*outer), picture)) {
        return PixelBitmap();
    }
    return picture;
}

Region ScreenImaging::snapshotRegion(const ScreenRect& outer) const {
    // The window's pixels and one column and row beyond them.
    Region region = pixelsOf(outer);
    ++region.right;
    ++region.bottom;
    // Nothing beyond the screen's right and bottom edges is kept (it would read black), so a huge
    // window costs no more than the screen; at least its first pixel is.
    if (const std::optional<ScreenRect> screen = screen_.windowRect(screen_.desktopWindow())) {
        const Region screenPixels = pixelsOf(*screen);
        region.right = std::max(std::min(region.right, screenPixels.right), region.left);
        region.bottom = std::max(std::min(region.bottom, screenPixels.bottom), region.top);
    }
    return region;
}

bool ScreenImaging::RefreshSnapshot(WindowHandle window, const ScreenRect& outer,
                                    const std::vector<Region>& parts) {
    const Region region = snapshotRegion(outer);
    if (window != snapshotWindow_ || snapshot_.width() != region.width() || snapshot_.height() != region.height()) {
        return TakeSnapshot(window);
    }
    const std::uint64_t mark = screen_.drawingMark();
    const bool checkingReports = drawingReportsTrusted_ && ++refreshesSinceCheck_ >= kReportCheckInterval;
    if (checkingReports) refreshesSinceCheck_ = 0;
    // Each part is brought up to date from the screen in place; any difference moves the serial on.
    bool same = parts == refreshedParts_;
    std::vector<Region> refreshed;
    // Whether any pixel changed; nothing when the copy failed, and the snapshot is then dropped.
    const auto refresh = [&](const Region& onScreen) {
        const std::optional<bool> changed =
            screen_.refreshScreen(onScreen, snapshot_, {onScreen.left - outer.left, onScreen.top - outer.top});
        if (!changed) {
            ++snapshotSerial_;
            refreshedParts_.clear();
            snapshotWindow_ = kNoWindow;
            held_.parts.clear();
        }
        return changed;
    };
    const Region snapshotPixels = originRegion(snapshot_.width(), snapshot_.height());
    for (const Region& part : parts) {
        const std::optional<Region> clipped = clipRegion(part, snapshotPixels);
        if (!clipped) continue;
        const Region& c = *clipped;
        const Region onScreen = snapshotToScreen(c, outer);
        refreshed.push_back(c);
        // Of a part whose screen pixels the snapshot holds, only what has been drawn on since is
        // copied again; the rest still is the screen's. Now and then every such part is compared
        // whole all the same, drawn on or not: what was reported is copied first, so a difference
        // left is drawing the reports missed, and then the reports are not used any more.
        Region copy = onScreen;
        bool verifying = false;
        if (drawingReportsTrusted_ && holdsScreen(c, outer)) {
            const std::optional<Region> drawn = screen_.drawnWithin(held_.mark, onScreen);
            if (checkingReports) {
                if (drawn) {
                    const std::optional<bool> drawnChanged = refresh(*drawn);
                    if (!drawnChanged) return false;
                    if (*drawnChanged) same = false;
                }
                verifying = true;
            } else if (drawn) {
                copy = *drawn;
            } else {
                continue;
            }
        }
        const std::optional<bool> changed = refresh(copy);
        if (!changed) return false;
        if (*changed) same = false;
        if (verifying && *changed) drawingReportsTrusted_ = false;
    }
    if (!same) {
        ++snapshotSerial_;
        refreshedParts_ = parts;
    }
    held_ = {std::move(refreshed), outer, mark};
    return true;
}

bool ScreenImaging::holdsScreen(const Region& part, const ScreenRect& outer) const {
    if (outer != held_.outer) return false;
    return std::any_of(held_.parts.begin(), held_.parts.end(),
                       [&part](const Region& held) { return regionContains(held, part); });
}

bool ScreenImaging::FindSubImage(const PixelBitmap& image, const PixelBitmap& templ, std::int32_t allowancePercent,
                                 Point& centre) const {
    return ::FindSubImage(image, templ, colourTolerance_, allowancePercent, centre);
}

bool ScreenImaging::FindSubImageInRegion(WindowHandle source, const PixelBitmap& templ, const Region& region,
                                         std::int32_t allowancePercent, Point& centre) {
    PixelBitmap capture;
    if (!CaptureRegion(source, region, capture)) return false;
    Point found;
    if (!FindSubImage(capture, templ, allowancePercent, found)) return false;
    centre = {found.x + region.left, found.y + region.top};
    return true;
}

bool ScreenImaging::FindResourceInRegion(WindowHandle source, int resourceId, const Region& region,
                                         std::int32_t allowancePercent, Point& centre) {
    return findReferenceInRegion(source, resourceId, 100, region, allowancePercent, centre);
}

bool ScreenImaging::findScaledResourceInRegion(WindowHandle source, int resourceId, std::int32_t percent,
                                               const Region& region, std::int32_t allowancePercent, Point& centre) {
    return findReferenceInRegion(source, resourceId, percent, region, allowancePercent, centre);
}

std::optional<PixelBitmap> ScreenImaging::scaledReference(int resourceId, std::int32_t percent) const {
    std::optional<PixelBitmap> reference = loadTableBitmap(resources_, resourceId);
    if (!reference || percent == 100) return reference;
    PixelBitmap scaled = scaleBitmapSmooth(*reference, percent);
    if (scaled.empty()) return std::nullopt;
    return scaled;
}

bool ScreenImaging::findReferenceInRegion(WindowHandle source, int resourceId, std::int32_t percent,
                                          const Region& region, std::int32_t allowancePercent, Point& centre) {
    if (source == screen_.desktopWindow() || !isBitmapRegion(region)) {
        const std::optional<PixelBitmap> reference = scaledReference(resourceId, percent);
        return reference && FindSubImageInRegion(source, *reference, region, allowancePercent, centre);
    }
    // A region reaching past the snapshot (a window larger than the screen) is searched only as far
    // as the image could still overlap the snapshot: beyond that lies nothing but black.
    Region searched = region;
    if (region.left < 0 || region.top < 0 || region.right >= snapshot_.width() || region.bottom >= snapshot_.height()) {
        const std::optional<PixelBitmap> reference = scaledReference(resourceId, percent);
        if (!reference) return false;
        const Region reach{-reference->width(), -reference->height(), snapshot_.width() - 1 + reference->width(),
                           snapshot_.height() - 1 + reference->height()};
        const std::optional<Region> clipped = clipRegion(region, reach);
        if (!clipped) return false;
        searched = *clipped;
    }
    const PixelBitmap& capture = searches_.cut(snapshot_, searched);
    const RegionSearchMemo::Search search{resourceId, percent, colourTolerance_, allowancePercent};
    RegionSearchMemo::Answer answer;
    if (const RegionSearchMemo::Answer* known = searches_.find(search)) {
        answer = *known;
    } else {
        const std::optional<PixelBitmap> reference = scaledReference(resourceId, percent);
        if (!reference) return false;
        Point found;
        answer.found = FindSubImage(capture, *reference, allowancePercent, found);
        if (answer.found) answer.centre = {found.x + searched.left, found.y + searched.top};
        searches_.remember(search, answer);
    }
    if (answer.found) centre = answer.centre;
    return answer.found;
}

std::int32_t ScreenImaging::CountColourInRegion(WindowHandle source, Colour key, const Region& region,
                                                std::int32_t tolerance) {
    PixelBitmap capture;
    if (!CaptureRegion(source, region, capture)) return 0;
    return CountColour(capture, key, tolerance);
}
