#pragma once
// What the X server reports on a connection without being asked: where the screen has been drawn
// on (DAMAGE on the root window, one rectangle per drawing), changes of the root window's
// properties, and changes of the pointer and keyboard mappings. Reading the reports costs one
// non-blocking read and no round trip, so that answers kept from earlier queries stay valid until
// a report says otherwise.

#include <X11/Xlib.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "util/Geometry.h"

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
    std::uint64_t drawingMark() const { return drawnCount_; }
    // The bounding box of the drawings reported after `mark` inside `region`, or nothing; the
    // whole region without the DAMAGE extension, or for a mark older than the drawings kept.
    std::optional<Region> drawnWithin(std::uint64_t mark, const Region& region) const;

    // True once for each root property change that has been reported since the last call.
    bool takeRootPropertyChanged(Atom property);
    // True once after the server announced a new pointer mapping.
    bool takePointerMappingChanged();

private:
    // Takes the next `pending` events off Xlib's queue.
    void take(int pending);

    struct Drawn {
        std::uint64_t number = 0;
        Region area;
    };
    // A busy screen reports many drawings between two looks; the oldest beyond this are forgotten.
    static constexpr std::size_t kDrawnKept = 4096;

    Display* display_;
    XID damage_ = 0;         // 0 when the server has no DAMAGE extension
    int damageNotify_ = -1;  // the event type of its reports
    std::deque<Drawn> drawn_;
    std::uint64_t drawnCount_ = 0;
    std::uint64_t forgottenThrough_ = 0;
    Window root_;
    std::vector<Atom> changedRootProperties_;  // each once
    bool pointerMappingChanged_ = false;
};
