#pragma once
// What the X server reports on a connection without being asked: where the screen has been drawn
// on (DAMAGE on the root window, one rectangle per drawing), changes of the root window's
// properties, and changes of the pointer and keyboard mappings. Reading the reports costs one
// non-blocking read and no round trip, so that answers kept from earlier queries stay valid until
// a report says otherwise.

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/DrawingLog.h"

class X11EventWatch {
public:
    // Starts the reports on `display`, whose events nobody else reads.
    X11EventWatch(Display* display, Window root);
    ~X11EventWatch();
    X11EventWatch(const X11EventWatch&) = delete;
    X11EventWatch& operator=(const X11EventWatch&) = delete;

    // Reads what has arrived on the connection and takes note of it: one non-blocking read.
    void absorb();
    // Takes note of what Xlib already holds, without reading: every report that came before the
    // reply of the latest Xlib round trip.
    void absorbHeld();

    // The number of drawings reported so far (reports are read by absorb()).
    std::uint64_t drawingMark() const { return drawn_.mark(); }
    // The bounding box of the drawings reported after `mark` inside `region`, or nothing; the
    // whole region without the DAMAGE extension.
    std::optional<Region> drawnWithin(std::uint64_t mark, const Region& region) const;

    // True once for each root property change that has been reported since the last call.
    bool takeRootPropertyChanged(Atom property);
    // True once after the server announced a new pointer mapping.
    bool takePointerMappingChanged();

private:
    // Takes the next `pending` events off Xlib's queue.
    void take(int pending);

    Display* display_;
    XID damage_ = 0;         // 0 when the server has no DAMAGE extension
    int damageNotify_ = -1;  // the event type of its reports
    DrawingLog drawn_;
    Window root_;
    std::vector<Atom> changedRootProperties_;  // each once
    bool pointerMappingChanged_ = false;
};
