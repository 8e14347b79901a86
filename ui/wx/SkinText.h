#pragma once
// How the main window draws a text slot: Arial 10 pt at 96 pixels per inch, grown with display
// scaling (or a metric-compatible face where Arial is missing), black, on a transparent
// background, as a single line clipped to the slot's rectangle.

#include <string>

#include <wx/dc.h>
#include <wx/font.h>

#include "util/Geometry.h"

wxFont slotFont(double scale = 1.0);
void drawSlotText(wxDC& dc, const wxFont& font, const Region& slot, const std::string& text);
