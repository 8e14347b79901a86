#pragma once
// Synthetic input on the Win32 back end: SendInput with absolute moves over the virtual desktop
// (normaliseAbsoluteMove's rounding, exact to the pixel), buttons and keys; the physical button
// state from GetAsyncKeyState. Windows has no server grab: a guarded event is sent when the
// cursor is where it is expected right before, the closest the system allows.

#include "platform/InputDevice.h"

class Win32Input final : public InputDevice {
public:
    Point cursorPosition() const override;
    bool injectMouseMove(Point screen) override;
    bool injectMouseButton(MouseButton button, bool down) override;
    Guarded injectMouseMoveFrom(Point expected, Point screen) override;
    Guarded injectMouseButtonAt(Point expected, MouseButton button, bool down) override;
    void injectKey(VirtualKey key, bool down) override;
    bool isPhysicalButtonDown(MouseButton button) const override;
    bool buttonsSwapped() const override;
};
