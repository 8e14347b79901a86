/*
 * A picture button drawn from four bitmaps (normal, hover, pressed, disabled), chosen by its
 * pressed and hover flags and its enabled state. A left press captures the mouse. While pressed,
 * motion sets hover by whether the pointer is inside. The release sends a wxEVT_BUTTON command
 * only if the press began here, ends inside and the button is enabled. Losing the capture clears
 * both flags without a click.
 */
#include "ui/wx/CBitmapBtn.h"

#include <wx/dcbuffer.h>

#include "ui/wx/WxPictures.h"

CBitmapBtn::CBitmapBtn(wxWindow* parent, int id, const wxString& label)
    : wxControl(parent, id, wxDefaultPosition, wxSize(skin::kButtonWidth, skin::kButtonHeight), wxBORDER_NONE) {
    SetLabel(label);
    // The paint handler covers the whole control, so no background erase is needed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &CBitmapBtn::onPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &CBitmapBtn::onEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CBitmapBtn::onLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CBitmapBtn::onLeftDown, this);
    // A double click counts as a press, so each of two fast clicks can produce a click.
    Bind(wxEVT_LEFT_DCLICK, &CBitmapBtn::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CBitmapBtn::onLeftUp, this);
    Bind(wxEVT_MOTION, &CBitmapBtn::onMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CBitmapBtn::onCaptureLost, this);
}

void CBitmapBtn::setBitmaps(const skin::ButtonPictures& pictures) {
    pictures_ = pictures;
    // Bitmaps are built at the current scale; setScale rebuilds them through this method.
    normal_ = pictureBitmap(pictures.normal, scale_);
    hover_bitmap_ = pictureBitmap(pictures.hover, scale_);
    pressed_bitmap_ = pictureBitmap(pictures.pressed, scale_);
    disabled_ = pictureBitmap(pictures.disabled, scale_);
    // Changing the picture set drops any hover look and mouse capture.
    hover_ = false;
    releaseMouse();
    Refresh(false);
}

void CBitmapBtn::setScale(double scale) {
    scale_ = scale;
    // setBitmaps clears hover, so the hover state is saved and restored across a rescale.
    const bool hover = hover_;
    setBitmaps(pictures_);
    hover_ = hover;
}

void CBitmapBtn::markDefault() {
    hover_ = true;
    Refresh(false);
}

bool CBitmapBtn::Enable(bool enable) {
    const bool changed = wxControl::Enable(enable);
    // Dropping the pressed state keeps the button from showing pressed once it is re-enabled.
    if (!enable) pressed_ = false;
    Refresh(false);
    return changed;
}

wxSize CBitmapBtn::DoGetBestSize() const {
    return wxSize(skin::scaled(skin::kButtonWidth, scale_), skin::scaled(skin::kButtonHeight, scale_));
}

void CBitmapBtn::onPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    // Pressed shows only while the pointer is over the button, and hover only when enabled. A
    // press dragged outside shows normal.
    const wxBitmap& picture = pressed_ && hover_ ? pressed_bitmap_
                              : hover_ && IsEnabled() ? hover_bitmap_
                              : !IsEnabled()          ? disabled_
                                                      : normal_;
    if (picture.IsOk()) dc.DrawBitmap(picture, 0, 0, false);
}

void CBitmapBtn::onEnter(wxMouseEvent& event) {
    // Moving in with the left button held (a drag from elsewhere) gives no hover look.
    if (!event.LeftIsDown() || pressed_) {
        hover_ = true;
        Refresh(false);
    }
    event.Skip();
}

void CBitmapBtn::onLeave(wxMouseEvent& event) {
    if (hover_) {
        hover_ = false;
        Refresh(false);
    }
    event.Skip();
}

void CBitmapBtn::onLeftDown(wxMouseEvent& event) {
    // A disabled button neither captures the mouse nor passes the event on.
    if (!IsEnabled()) return;
    pressed_ = true;
    hover_ = true;
    if (!HasCapture()) CaptureMouse();
    Refresh(false);
    event.Skip();
}

void CBitmapBtn::onLeftUp(wxMouseEvent& event) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    releaseMouse();
    // With the capture held, a release outside the control still arrives here, with a position
    // outside the client rectangle.
    const bool inside = GetClientRect().Contains(event.GetPosition());
    hover_ = inside;
    Refresh(false);
    if (wasPressed && inside && IsEnabled()) {
        wxCommandEvent click(wxEVT_BUTTON, GetId());
        click.SetEventObject(this);
        // The command event goes to this control's handlers and then propagates up to the parent.
        ProcessWindowEvent(click);
    }
}

void CBitmapBtn::onMotion(wxMouseEvent& event) {
    // While the button holds the mouse, the look follows whether the pointer is still on it.
    if (pressed_) {
        const bool inside = GetClientRect().Contains(event.GetPosition());
        if (inside != hover_) {
            hover_ = inside;
            Refresh(false);
        }
    }
    event.Skip();
}

void CBitmapBtn::onCaptureLost(wxMouseCaptureLostEvent&) {
    pressed_ = false;
    hover_ = false;
    Refresh(false);
}

void CBitmapBtn::releaseMouse() {
    // In wxWidgets, calling ReleaseMouse without holding the capture is an error, hence the check.
    if (HasCapture()) ReleaseMouse();
}
