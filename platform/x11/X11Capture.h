#pragma once
// Screen copies on the X11 back end: the root window read through a shared-memory segment
// (XShm) where the server offers one, else through XGetImage, each image converted to 24-bit
// pixels; and where the screen has been drawn on, as the DAMAGE reports tell.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "platform/x11/X11Connection.h"
#include "util/Geometry.h"

class X11Capture {
public:
    // Sets up the shared segment when the server offers the extension.
    explicit X11Capture(const X11Connection& connection);
    ~X11Capture();
    X11Capture(const X11Capture&) = delete;
    X11Capture& operator=(const X11Capture&) = delete;

    bool usingSharedMemory() const { return shmAvailable_; }
    void disableSharedMemory() { shmAvailable_ = false; }

    // As ScreenSource::copyScreen, refreshScreen, drawingMark and drawnWithin.
    bool copyScreen(const Region& region, PixelBitmap& out);
    std::optional<bool> refreshScreen(const Region& region, PixelBitmap& target, Point at);
    std::uint64_t drawingMark();
    std::optional<Region> drawnWithin(std::uint64_t mark, const Region& region) const;

private:
    // The part of `region` on the screen; nothing when none is.
    std::optional<Region> screenPart(const Region& region) const;
    // Reads a rectangle of the root window (it must lie on the screen) and hands the image to
    // `use`: through the shared segment when it fits, else through XGetImage.
    template <typename Use>
    bool captureArea(const Region& area, Use&& use);
    void setUpSharedMemory();

    const X11Connection& x_;
    bool shmAvailable_ = false;
    XShmSegmentInfo shm_{};
    std::size_t shmBytes_ = 0;
    std::vector<std::uint8_t> refreshRow_;  // one converted row of a refresh
};
