#include "platform/x11/X11EventWatch.h"

#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <utility>

X11EventWatch::X11EventWatch(Display* display, Window root) : display_(display), root_(root) {
    int eventBase = 0, errorBase = 0;
    if (XDamageQueryExtension(display_, &eventBase, &errorBase)) {
        // Every drawing on the screen is reported with its rectangle; nothing accumulates on the
        // server, so nothing has to be cleared there.
        damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
        damageNotify_ = eventBase + XDamageNotify;
    }
    XSelectInput(display_, root_, PropertyChangeMask);
}

X11EventWatch::~X11EventWatch() {
    if (damage_ != 0) XDamageDestroy(display_, damage_);
}

void X11EventWatch::absorb() { take(XEventsQueued(display_, QueuedAfterReading)); }

void X11EventWatch::absorbHeld() { take(XEventsQueued(display_, QueuedAlready)); }

void X11EventWatch::take(int pending) {
    for (; pending > 0; --pending) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == damageNotify_) {
            const XRectangle& r = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
            drawn_.add({r.x, r.y, r.x + r.width - 1, r.y + r.height - 1});
        } else if (event.type == PropertyNotify && event.xproperty.window == root_) {
            const Atom atom = event.xproperty.atom;
            if (std::find(changedRootProperties_.begin(), changedRootProperties_.end(), atom) ==
                changedRootProperties_.end()) {
                changedRootProperties_.push_back(atom);
            }
        } else if (event.type == MappingNotify) {
            if (event.xmapping.request == MappingPointer) {
                pointerMappingChanged_ = true;
            } else {
                XRefreshKeyboardMapping(&event.xmapping);
            }
        }
    }
}

std::optional<Region> X11EventWatch::drawnWithin(std::uint64_t mark, const Region& region) const {
    if (damage_ == 0) return region;
    return drawn_.drawnWithin(mark, region);
}

bool X11EventWatch::takeRootPropertyChanged(Atom property) {
    const auto it = std::find(changedRootProperties_.begin(), changedRootProperties_.end(), property);
    if (it == changedRootProperties_.end()) return false;
    changedRootProperties_.erase(it);
    return true;
}

bool X11EventWatch::takePointerMappingChanged() { return std::exchange(pointerMappingChanged_, false); }
