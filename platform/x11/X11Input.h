#pragma once
// Input on the X11 back end: pointer moves, button presses and keys sent through XTest, the
// pointer's position and buttons, and the pointer mapping (swapped buttons).

#include <X11/Xlib.h>

#include <array>

#include "platform/InputDevice.h"
#include "platform/x11/X11Connection.h"

class X11Input {
public:
    explicit X11Input(const X11Connection& connection);
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    // True when the server has the XTEST extension, through which all input is sent.
    bool available() const { return xtestAvailable_; }

    // As the InputDevice calls of the same names.
    Point cursorPosition() const;
    bool injectMouseMove(Point screen);
    bool injectMouseButton(MouseButton button, bool down);
    InputDevice::Guarded injectMouseMoveFrom(Point expected, Point screen);
    InputDevice::Guarded injectMouseButtonAt(Point expected, MouseButton button, bool down);
    void injectKey(VirtualKey key, bool down);
    bool isPhysicalButtonDown(MouseButton button);
    bool buttonsSwapped();

private:
    // The pointer mapping (physical button n is logical button map[n - 1]).
    struct PointerMapping {
        std::array<unsigned char, 16> map{};
        int count = 0;
    };
    const PointerMapping& pointerMapping(bool afterRoundTrip);
    // Runs `inject` only while the pointer is at `expected`.
    template <typename Inject>
    InputDevice::Guarded injectWhilePointerAt(Point expected, Inject&& inject);

    const X11Connection& x_;
    bool xtestAvailable_ = false;
    bool pointerMappingKnown_ = false;
    PointerMapping mapping_;
};
