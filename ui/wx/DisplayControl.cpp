#include "ui/wx/DisplayControl.h"

#include <wx/dcbuffer.h>

#include "ui/wx/WxPictures.h"

DisplayControl::DisplayControl(wxWindow* parent, WendrelDisplay& display, const Region& rect)
    : wxWindow(parent, wxID_ANY, wxPoint(rect.left, rect.top), wxSize(rect.width(), rect.height()), wxBORDER_NONE),
      display_(display) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &DisplayControl::onPaint, this);
}

void DisplayControl::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.GetWidth() < 1 || size.GetHeight() < 1) return;
    if (canvas_.width() != size.GetWidth() || canvas_.height() != size.GetHeight()) {
        canvas_ = PixelBitmap(size.GetWidth(), size.GetHeight());
    }
    display_.paint(canvas_);
    dc.DrawBitmap(ToWxBitmap(canvas_), 0, 0, false);
}
