#pragma once
// Screen capture and the region searches on it. One instance belongs to the recognition: it
// holds the screen snapshot and the colour tolerance that every sub-image search uses.

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/EmbeddedResources.h"
#include "imaging/PixelBitmap.h"
#include "imaging/RegionSearchMemo.h"
#include "imaging/ScreenSource.h"

class ScreenImaging {
public:
    explicit ScreenImaging(ScreenSource& screen);
    // Reference images come from `resources` instead of the program's own table (tests).
    ScreenImaging(ScreenSource& screen, ResourceTable resources);

    // The desktop window copies `region` (screen coordinates) from the live screen; any other
    // window cuts it (snapshot coordinates) from the latest snapshot and always succeeds.
    // Pixels of the region outside the screen or the snapshot are black; before the first
    // snapshot the whole cut is black. A region smaller than 1 x 1 or larger than
    // kMaxBitmapPixels gives an empty bitmap and false.
    bool CaptureRegion(WindowHandle source, const Region& region, PixelBitmap& out);
    // Replaces the snapshot with the window's outer rectangle plus one column and one row, cut off
    // at the screen's right and bottom edges (snapshot coordinates stay the window's; beyond the
    // snapshot everything reads black, as off the screen). When the window no longer exists the
    // snapshot is emptied and the result is false.
    bool TakeSnapshot(WindowHandle window);
    // A whole, fresh copy of the window as a snapshot of it would be, without touching the
    // snapshot; empty when the window no longer exists.
    PixelBitmap captureWindow(WindowHandle window);
    // Copies only `parts` (snapshot coordinates) of the window afresh into the snapshot, when the
    // latest snapshot is a whole one of the same window at its present size (`outer`, its outer
    // rectangle as the caller just read it, and the same part of it on the screen); otherwise takes a whole snapshot. Pixels outside the
    // parts keep what earlier snapshots put there, so callers read only inside the parts. Of the
    // parts, only what the screen source reports drawn on since it was copied is copied again.
    // Same result as TakeSnapshot.
    bool RefreshSnapshot(WindowHandle window, const ScreenRect& outer, const std::vector<Region>& parts);
    // Every this many refreshes, every part is compared whole with the screen, whatever was reported
    // drawn in it; a difference the reports did not account for, and they are not used any more.
    static constexpr int kReportCheckInterval = 16;
    const PixelBitmap& snapshot() const { return snapshot_; }
    // Changes whenever the snapshot's pixels may differ from the previous snapshot's: on every
    // whole snapshot, and on a refresh whose parts or pixels differ from the previous refresh's.
    // Equal serials mean that everything read inside the parts is the same as then.
    std::uint64_t snapshotSerial() const { return snapshotSerial_; }

    // The tolerance that the searches use: set it before searching, put it back to 0 after.
    void setColourTolerance(std::int32_t tolerance) { colourTolerance_ = tolerance; }
    std::int32_t colourTolerance() const { return colourTolerance_; }

    bool FindSubImage(const PixelBitmap& image, const PixelBitmap& templ, std::int32_t allowancePercent,
                      Point& centre) const;
    // Centre in source coordinates (the region's left and top added); `centre` untouched on failure.
    // A failed capture, or an unknown resource number, finds nothing.
    bool FindSubImageInRegion(WindowHandle source, const PixelBitmap& templ, const Region& region,
                              std::int32_t allowancePercent, Point& centre);
    // On the snapshot, a search repeated on the same pixels of the same region gives its earlier
    // answer without searching again.
    bool FindResourceInRegion(WindowHandle source, int resourceId, const Region& region,
                              std::int32_t allowancePercent, Point& centre);
    // The same search for the reference image scaled by percent / 100 with scaleBitmapSmooth, as
    // a browser draws a picture at that scale.
    bool findScaledResourceInRegion(WindowHandle source, int resourceId, std::int32_t percent, const Region& region,
                                    std::int32_t allowancePercent, Point& centre);
    // 0 when the capture fails.
    std::int32_t CountColourInRegion(WindowHandle source, Colour key, const Region& region, std::int32_t tolerance);

private:
    // The reference image at percent / 100 of its size; empty for an unknown resource number.
    std::optional<PixelBitmap> scaledReference(int resourceId, std::int32_t percent) const;
    bool findReferenceInRegion(WindowHandle source, int resourceId, std::int32_t percent, const Region& region,
                               std::int32_t allowancePercent, Point& centre);
    // The screen rectangle that a snapshot of the window at `outer` copies.
    Region snapshotRegion(const ScreenRect& outer) const;
    // True when the snapshot holds the screen's pixels of `part` as of held_.mark, the window
    // then being at `outer`.
    bool holdsScreen(const Region& part, const ScreenRect& outer) const;

    ScreenSource& screen_;
    ResourceTable resources_;
    PixelBitmap snapshot_;
    WindowHandle snapshotWindow_ = kNoWindow;  // the window of the latest whole snapshot, if it succeeded
    std::vector<Region> refreshedParts_;       // the parts of the latest refresh; empty after a whole snapshot
    // What the snapshot holds of the screen: the pixels of `parts` (snapshot coordinates) were the
    // screen's at drawing mark `mark`, with the window's outer rectangle at `outer`.
    struct HeldScreen {
        std::vector<Region> parts;
        ScreenRect outer;
        std::uint64_t mark = 0;
    };
    HeldScreen held_;
    int refreshesSinceCheck_ = 0;
    bool drawingReportsTrusted_ = true;  // until a comparison finds them wrong
    RegionSearchMemo searches_;
    std::uint64_t snapshotSerial_ = 0;
    std::int32_t colourTolerance_ = 0;
};
