#include "platform/x11/X11Input.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

unsigned int xButton(MouseButton button) {
    switch (button) {
        case MouseButton::Right: return 3;
        case MouseButton::Middle: return 2;
        default: return 1;
    }
}

}  // namespace

X11Input::X11Input(const X11Connection& connection) : x_(connection) {
    if (!x_.connected()) return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    xtestAvailable_ = XTestQueryExtension(x_.display(), &eventBase, &errorBase, &major, &minor) != False;
}

Point X11Input::cursorPosition() const {
    if (!x_.connected()) return {};
    Window rootReturn = None, child = None;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(x_.display(), x_.root(), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

bool X11Input::injectMouseMove(Point screen) {
    if (!x_.connected() || !xtestAvailable_) return false;
    bool sent = false;
    return x_.checked([&] {
        sent = XTestFakeMotionEvent(x_.display(), x_.screen(), screen.x, screen.y, CurrentTime) != 0;
    }) && sent;
}

bool X11Input::injectMouseButton(MouseButton button, bool down) {
    if (!x_.connected() || !xtestAvailable_) return false;
    // XTest presses physical buttons; the server applies the pointer mapping as for a real mouse.
    bool sent = false;
    return x_.checked([&] {
        sent = XTestFakeButtonEvent(x_.display(), xButton(button), down ? True : False, CurrentTime) != 0;
    }) && sent;
}

// The server is grabbed from the check to the event, so that no other client's request (another
// program's XTest input) comes between them.
template <typename Inject>
InputDevice::Guarded X11Input::injectWhilePointerAt(Point expected, Inject&& inject) {
    Display* display = x_.display();
    const X11ErrorTrap trap(x_);
    XGrabServer(display);
    Window rootReturn = None, child = None;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    const bool there = XQueryPointer(display, x_.root(), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask) &&
                       rootX == expected.x && rootY == expected.y;
    const bool sent = there && inject();
    XUngrabServer(display);
    const bool refused = trap.failed();
    if (!there) return InputDevice::Guarded::kPointerElsewhere;
    return sent && !refused ? InputDevice::Guarded::kSent : InputDevice::Guarded::kRefused;
}

InputDevice::Guarded X11Input::injectMouseMoveFrom(Point expected, Point screen) {
    if (!x_.connected() || !xtestAvailable_) return InputDevice::Guarded::kRefused;
    return injectWhilePointerAt(expected, [&] {
        return XTestFakeMotionEvent(x_.display(), x_.screen(), screen.x, screen.y, CurrentTime) != 0;
    });
}

InputDevice::Guarded X11Input::injectMouseButtonAt(Point expected, MouseButton button, bool down) {
    if (!x_.connected() || !xtestAvailable_) return InputDevice::Guarded::kRefused;
    return injectWhilePointerAt(expected, [&] {
        return XTestFakeButtonEvent(x_.display(), xButton(button), down ? True : False, CurrentTime) != 0;
    });
}

void X11Input::injectKey(VirtualKey key, bool down) {
    if (!x_.connected()) return;
    const KeySym sym = key == VirtualKey::Control ? XK_Control_L : XK_0;
    const KeyCode code = XKeysymToKeycode(x_.display(), sym);
    if (code == 0) return;
    XTestFakeKeyEvent(x_.display(), code, down ? True : False, CurrentTime);
    XFlush(x_.display());
}

// It is read again only after the server announced a change: MappingNotify goes to every client.
// Right after an Xlib round trip the announcements that came before its reply are already held.
const X11Input::PointerMapping& X11Input::pointerMapping(bool afterRoundTrip) {
    X11EventWatch& events = *x_.events();
    if (afterRoundTrip) {
        events.absorbHeld();
    } else {
        events.absorb();
    }
    if (events.takePointerMappingChanged() || !pointerMappingKnown_) {
        mapping_.map.fill(0);
        mapping_.count = XGetPointerMapping(x_.display(), mapping_.map.data(), static_cast<int>(mapping_.map.size()));
        pointerMappingKnown_ = true;
    }
    return mapping_;
}

bool X11Input::isPhysicalButtonDown(MouseButton button) {
    if (!x_.connected()) return false;
    Window rootReturn = None, child = None;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(x_.display(), x_.root(), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask)) {
        return false;
    }
    const auto& [map, count] = pointerMapping(true);
    const unsigned physical = xButton(button);
    unsigned logical = physical;
    if (static_cast<int>(physical) <= count && map[physical - 1] != 0) logical = map[physical - 1];
    if (logical < 1 || logical > 5) return false;
    return (mask & (Button1Mask << (logical - 1))) != 0;
}

bool X11Input::buttonsSwapped() {
    if (!x_.connected()) return false;
    const auto& [map, count] = pointerMapping(false);
    return count >= 3 && map[0] == 3;
}
