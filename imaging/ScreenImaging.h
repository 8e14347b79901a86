#pragma once
// Screen capture and the region searches on it. One instance belongs to the recognition: it
// holds the screen snapshot and the colour tolerance that every sub-image search uses.

#include <cstdint>

#include "imaging/PixelBitmap.h"
#include "imaging/ScreenSource.h"

class ScreenImaging {
public:
    explicit ScreenImaging(ScreenSource& screen);

    // The desktop window copies `region` (screen coordinates) from the live screen; any other
    // window cuts it (snapshot coordinates) from the latest snapshot and always succeeds.
    bool CaptureRegion(WindowHandle source, const Region& region, PixelBitmap& out);
    // Replaces the snapshot with the window's outer rectangle plus one column and one row.
    bool TakeSnapshot(WindowHandle window);
    const PixelBitmap& snapshot() const { return snapshot_; }

    // The tolerance that the searches use: set it before searching, put it back to 0 after.
    void setColourTolerance(std::int32_t tolerance) { colourTolerance_ = tolerance; }
    std::int32_t colourTolerance() const { return colourTolerance_; }

    bool FindSubImage(const PixelBitmap& image, const PixelBitmap& templ, std::int32_t allowancePercent,
                      Point& centre) const;
    // Centre in source coordinates (the region's left and top added); `centre` untouched on failure.
    bool FindSubImageInRegion(WindowHandle source, const PixelBitmap& templ, const Region& region,
                              std::int32_t allowancePercent, Point& centre);
    bool FindResourceInRegion(WindowHandle source, int resourceId, const Region& region,
                              std::int32_t allowancePercent, Point& centre);
    std::int32_t CountColourInRegion(WindowHandle source, Colour key, const Region& region, std::int32_t tolerance);

private:
    ScreenSource& screen_;
    PixelBitmap snapshot_;
    std::int32_t colourTolerance_ = 0;
};
