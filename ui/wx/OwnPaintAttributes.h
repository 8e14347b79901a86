#pragma once
// A window that paints every pixel itself still has its device contexts look up the toolkit's
// default font and colours on each paint, through the theme's style machinery. Giving the window
// its own (not passed on to its children) spares that lookup; nothing drawn depends on them.

#include <wx/font.h>
#include <wx/settings.h>
#include <wx/window.h>

inline void giveOwnPaintAttributes(wxWindow& window, const wxFont& font) {
    window.SetOwnFont(font);
    window.SetOwnForegroundColour(*wxBLACK);
    window.SetOwnBackgroundColour(*wxWHITE);
}
