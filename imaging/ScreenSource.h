#pragma once
// The narrow view of the platform that screen capture needs: the desktop window, a window's
// outer rectangle, a copy of a screen rectangle as 24-bit pixels, and where the screen has been
// drawn on.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/PixelBitmap.h"
#include "imaging/WindowHandle.h"
#include "util/Geometry.h"

// A window's outer rectangle on the screen with right and bottom one pixel beyond the window.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The pixels a window rectangle covers, as a region with inclusive edges.
Region pixelsOf(const ScreenRect& rect);
// The window rectangle that covers exactly the pixels of `region`.
ScreenRect screenRectOf(const Region& region);
// A region given relative to a window's outer top-left corner (snapshot coordinates), on the screen.
Region snapshotToScreen(const Region& area, const ScreenRect& outer);

class ScreenSource {
public:
    virtual ~ScreenSource() = default;

    virtual WindowHandle desktopWindow() const = 0;
    // The window's outer rectangle; nothing when the window does not exist (any more).
    virtual std::optional<ScreenRect> windowRect(WindowHandle window) const = 0;
    // Copies the screen pixels of `region` (inclusive edges, screen coordinates) into a bitmap of
    // the region's size (reusing `out`'s storage when it already has that size). Parts of the
    // region off the screen are filled by the back end; the result is false when the copy failed,
    // and `out` still has the requested size.
    virtual bool copyScreen(const Region& region, PixelBitmap& out) = 0;
    // Brings the pixels of `target` from `at` on up to date with the screen pixels of `region`,
    // which must lie inside `target` there. The result tells whether any byte of them differed;
    // nothing when the copy failed, and `target` may then hold part of the new pixels. This one
    // copies the region and compares it row by row; a back end that can convert and compare in one
    // pass does so.
    virtual std::optional<bool> refreshScreen(const Region& region, PixelBitmap& target, Point at);

    // Drawing on the screen, as far as the window system reports it. drawingMark() marks the
    // present; drawnWithin(mark, region) is the part of `region` (screen coordinates) that may
    // have been drawn on since that mark: the smallest rectangle that holds every drawing reported
    // inside it, or nothing, and then its pixels are still those of then. A back end that is not
    // told where the screen is drawn on answers the whole region.
    virtual std::uint64_t drawingMark() { return 0; }
    virtual std::optional<Region> drawnWithin(std::uint64_t mark, const Region& region);
};

// Copies `bytes` bytes from `from` to `to` when they differ there; true when they did.
bool copyIfChanged(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes);
