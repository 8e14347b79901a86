#pragma once
// The window that shows the board display: each paint asks the display to draw into a pixel
// canvas of the control's size and copies the result in one step.

#include <wx/window.h>

#include "imaging/PixelBitmap.h"
#include "ui/WendrelDisplay.h"

class DisplayControl : public wxWindow {
public:
    DisplayControl(wxWindow* parent, WendrelDisplay& display, const Region& rect);

    // The pixels of the latest paint (for tests and diagnostics).
    const PixelBitmap& lastPaint() const { return canvas_; }

private:
    void onPaint(wxPaintEvent& event);

    WendrelDisplay& display_;
    PixelBitmap canvas_;
};
