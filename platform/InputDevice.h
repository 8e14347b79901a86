#pragma once
// Synthetic input and the mouse's state. Each call injects exactly one event.

#include "platform/PlatformTypes.h"
#include "util/Geometry.h"

class InputDevice {
public:
    virtual ~InputDevice() = default;

    // The cursor's position in screen pixels.
    virtual Point cursorPosition() const = 0;
    // One absolute cursor move to a screen pixel (a back end that wants the 0..65535 scale
    // converts with normaliseAbsoluteMove, platform/PlatformHelpers.h). False when the window
    // system refused it.
    virtual bool injectMouseMove(Point screen) = 0;
    // One press or release of a physical button at the cursor's current position. False when the
    // window system refused it.
    virtual bool injectMouseButton(MouseButton button, bool down) = 0;
    // The same, only while the pointer is at `expected`, with no other client's request between
    // the check and the event: a pointer that another hand has moved is not taken from it.
    enum class Guarded { kSent, kPointerElsewhere, kRefused };
    virtual Guarded injectMouseMoveFrom(Point expected, Point screen) = 0;
    virtual Guarded injectMouseButtonAt(Point expected, MouseButton button, bool down) = 0;
    virtual void injectKey(VirtualKey key, bool down) = 0;

    // Physical button state right now (the user's hand, plus injected presses not yet released).
    virtual bool isPhysicalButtonDown(MouseButton button) const = 0;
    // True when the user has swapped the primary and secondary buttons.
    virtual bool buttonsSwapped() const = 0;
};
