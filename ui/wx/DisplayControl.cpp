#include "ui/wx/DisplayControl.h"

#include <wx/dcbuffer.h>

#include "ui/wx/OwnPaintAttributes.h"
#include "ui/wx/WxPictures.h"

DisplayControl::DisplayControl(wxWindow* parent, WendrelDisplay& display, const Region& rect)
    : wxWindow(parent, wxID_ANY, wxPoint(rect.left, rect.top), wxSize(rect.width(), rect.height()), wxBORDER_NONE),
      frames_(display) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    GiveOwnPaintAttributes(*this, *wxNORMAL_FONT);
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
    if (frames_.render(size.GetWidth(), size.GetHeight())) Refresh(false);
}

void DisplayControl::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.GetWidth() < 1 || size.GetHeight() < 1) return;
    const PixelBitmap& shown = frames_.shown();
    // A control without a frame of its size yet (first shown, resized) renders one now.
    if (shown.width() != size.GetWidth() || shown.height() != size.GetHeight()) {
        frames_.render(size.GetWidth(), size.GetHeight());
    }
    dc.DrawBitmap(ToWxBitmap(frames_.shown()), 0, 0, false);
}
