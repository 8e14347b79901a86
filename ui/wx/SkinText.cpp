/*
 * Chooses the text slots' font and draws one slot's text.
 */
#include "ui/wx/SkinText.h"

#include <wx/fontenum.h>

#include "ui/SkinLayout.h"

wxFont slotFont(double scale) {
    wxString face = "Arial";
    if (!wxFontEnumerator::IsValidFacename(face)) face = "Liberation Sans";
    // A size of 0 wide by N high asks for a font N pixels tall, not N points.
    return wxFont(wxFontInfo(wxSize(0, skin::slotFontPixels(scale))).FaceName(face).Family(wxFONTFAMILY_SWISS));
}

void drawSlotText(wxDC& dc, const wxFont& font, const Region& slot, const std::string& text) {
    if (text.empty()) return;
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    // The clip is undone when clip leaves scope.
    wxDCClipper clip(dc, wxRect(wxPoint(slot.left, slot.top), wxPoint(slot.right, slot.bottom)));
    dc.DrawText(wxString::FromUTF8(text), slot.left, slot.top);
}
