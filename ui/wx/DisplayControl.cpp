#include "ui/wx/DisplayControl.h"

#include <wx/dcclient.h>

#include "ui/wx/OwnPaintAttributes.h"
#include "ui/wx/WxPictures.h"

DisplayControl::DisplayControl(wxWindow* parent, WendrelDisplay& display, const Region& rect)
    : wxWindow(parent, wxID_ANY, wxPoint(rect.left, rect.top), wxSize(rect.width(), rect.height()), wxBORDER_NONE),
      frames_(display) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    giveOwnPaintAttributes(*this, *wxNORMAL_FONT);
    Bind(wxEVT_PAINT, &DisplayControl::onPaint, this);
}

void DisplayControl::requestRepaint() {
    if (renderPending_) return;
    renderPending_ = true;
    CallAfter(&DisplayControl::renderFrame);
}

void DisplayControl::renderFrame() {
    renderPending_ = false;
    const wxSize size = GetClientSize();
    if (size.GetWidth() < 1 || size.GetHeight() < 1) return;
    if (render(size)) Refresh(false);
}

bool DisplayControl::render(const wxSize& size) {
    if (!frames_.render(size.GetWidth(), size.GetHeight())) return false;
    surface_.update(frames_.shown());
    return true;
}

void DisplayControl::onPaint(wxPaintEvent&) {
    const wxSize size = GetClientSize();
    // A control without a frame of its size yet (first shown, resized) renders one now.
    const PixelBitmap& shown = frames_.shown();
    if (size.GetWidth() >= 1 && size.GetHeight() >= 1 &&
        (shown.width() != size.GetWidth() || shown.height() != size.GetHeight())) {
        render(size);
    }
#ifdef __WXGTK3__
    // GTK 3 paints through the cairo context it hands each paint: the frame goes on it in one copy.
    if (surface_.draw(GTKPaintContext())) return;
#endif
    wxPaintDC dc(this);
    if (!frames_.shown().empty()) dc.DrawBitmap(toWxBitmap(frames_.shown()), 0, 0, false);
}
