#pragma once
// The screen reads that location and state detection make: one snapshot of the game window,
// then reference-image searches and region cuts on it under the shared colour tolerance.
// An interface so that the decision logic can be exercised without a screen.

#include <cstdint>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "imaging/ScreenImaging.h"
#include "imaging/ScreenSource.h"
#include "imaging/WindowHandle.h"
#include "util/Geometry.h"

class ScreenSearch {
public:
    virtual ~ScreenSearch() = default;

    virtual bool takeSnapshot(WindowHandle window) = 0;
    // Copies only `parts` of the window, whose outer rectangle was just read as `outer`, afresh
    // (see ScreenImaging::RefreshSnapshot); the searches after it must stay inside the parts.
    virtual bool refreshSnapshot(WindowHandle window, const ScreenRect& outer, const std::vector<Region>& parts) = 0;
    // Equal before and after a snapshot when every pixel of the parts read is as it was.
    virtual std::uint64_t snapshotSerial() const = 0;
    // Tolerance used by the next searches; callers put it back to 0 after searching.
    virtual void setColourTolerance(std::int32_t tolerance) = 0;
    // Centre of the first match in `region` (snapshot coordinates); `centre` untouched on failure.
    virtual bool findResourceInRegion(WindowHandle source, int resourceId, const Region& region,
                                      std::int32_t allowancePercent, Point& centre) = 0;
    // The same search for the reference image as a browser draws it scaled by percent / 100.
    virtual bool findScaledResourceInRegion(WindowHandle source, int resourceId, std::int32_t percent,
                                            const Region& region, std::int32_t allowancePercent, Point& centre) = 0;
    virtual bool captureRegion(WindowHandle source, const Region& region, PixelBitmap& out) = 0;
};

// The searches on the snapshot held by an imaging object.
class ImagingScreenSearch : public ScreenSearch {
public:
    explicit ImagingScreenSearch(ScreenImaging& imaging) : imaging_(imaging) {}

    bool takeSnapshot(WindowHandle window) override { return imaging_.TakeSnapshot(window); }
    bool refreshSnapshot(WindowHandle window, const ScreenRect& outer, const std::vector<Region>& parts) override {
        return imaging_.RefreshSnapshot(window, outer, parts);
    }
    std::uint64_t snapshotSerial() const override { return imaging_.snapshotSerial(); }
    void setColourTolerance(std::int32_t tolerance) override { imaging_.setColourTolerance(tolerance); }
    bool findResourceInRegion(WindowHandle source, int resourceId, const Region& region, std::int32_t allowance,
                              Point& centre) override {
        return imaging_.FindResourceInRegion(source, resourceId, region, allowance, centre);
    }
    bool findScaledResourceInRegion(WindowHandle source, int resourceId, std::int32_t percent, const Region& region,
                                    std::int32_t allowance, Point& centre) override {
        return imaging_.findScaledResourceInRegion(source, resourceId, percent, region, allowance, centre);
    }
    bool captureRegion(WindowHandle source, const Region& region, PixelBitmap& out) override {
        return imaging_.CaptureRegion(source, region, out);
    }

private:
    ScreenImaging& imaging_;
};
