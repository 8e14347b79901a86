#include "imaging/ScreenImaging.h"

#include "imaging/BitmapOps.h"
#include "imaging/SubImageSearch.h"

ScreenImaging::ScreenImaging(ScreenSource& screen) : ScreenImaging(screen, WendrelResourceTable()) {}

ScreenImaging::ScreenImaging(ScreenSource& screen, ResourceTable resources) : screen_(screen), resources_(resources) {}

bool ScreenImaging::CaptureRegion(WindowHandle source, const Region& region, PixelBitmap& out) {
    if (!IsBitmapRegion(region)) {
        out = PixelBitmap();
        return false;
    }
    if (source != screen_.desktopWindow()) {
        out = CropBitmap(snapshot_, region);
        return true;
    }
    const std::int32_t width = region.right - region.left + 1;
    const std::int32_t height = region.bottom - region.top + 1;
    // The back end sizes `out` itself (black off the screen); no buffer is prepared here, so a
    // snapshot costs one allocation.
    out = PixelBitmap();
    const bool copied = screen_.copyScreen(region, out);
    if (out.width() != width || out.height() != height) {
        // The caller always gets the requested size, whatever the back end did.
        out = PixelBitmap(width, height);
        return false;
    }
    return copied;
}

bool ScreenImaging::TakeSnapshot(WindowHandle window) {
    ScreenRect outer;
    const bool known = screen_.windowRect(window, outer);
    snapshot_ = PixelBitmap();
    if (!known) return false;
    // The exclusive right and bottom edges are taken as inclusive ones: one extra column and row.
    PixelBitmap captured;
    const bool copied =
        CaptureRegion(screen_.desktopWindow(), Region{outer.left, outer.top, outer.right, outer.bottom}, captured);
    snapshot_ = std::move(captured);
    return copied;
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
    const std::optional<PixelBitmap> reference = LoadTableBitmap(resources_, resourceId);
    if (!reference) return false;
    return FindSubImageInRegion(source, *reference, region, allowancePercent, centre);
}

std::int32_t ScreenImaging::CountColourInRegion(WindowHandle source, Colour key, const Region& region,
                                                std::int32_t tolerance) {
    PixelBitmap capture;
    if (!CaptureRegion(source, region, capture)) return 0;
    return CountColour(capture, key, tolerance);
}
