#pragma once
// The window that shows the board display. A repaint asked for is rendered once per pass of the
// event loop, however often it was asked; the window is redrawn only when the new frame differs
// from the one it shows. Other paints (the window uncovered, resized) show the current frame.

#include <wx/window.h>

#include "ui/DisplayFrames.h"
#include "ui/WendrelDisplay.h"
#include "ui/wx/FrameSurface.h"

class DisplayControl : public wxWindow {
public:
    DisplayControl(wxWindow* parent, WendrelDisplay& display, const Region& rect);

    // A new screen state or action list was handed to the display.
    void requestRepaint();

    // The pixels on the control (for tests and diagnostics).
    const PixelBitmap& lastPaint() const { return frames_.shown(); }

private:
    void renderFrame();
    void onPaint(wxPaintEvent& event);

    // Renders a frame; true when it is new, and then the surface holds it.
    bool render(const wxSize& size);

    DisplayFrames frames_;
    FrameSurface surface_;
    bool renderPending_ = false;
};
