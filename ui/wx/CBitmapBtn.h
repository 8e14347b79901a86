#pragma once
// A push button drawn entirely from pictures: normal, hover, pressed and disabled. It tracks
// the mouse itself (hover while the pointer is over it, pressed while the left button is held
// on it), shows the hand cursor, takes no keyboard focus, erases no background, and sends an
// ordinary wxEVT_BUTTON with its id when clicked.

#include <wx/bitmap.h>
#include <wx/control.h>

#include "ui/SkinLayout.h"

class CBitmapBtn : public wxControl {
public:
    CBitmapBtn(wxWindow* parent, int id, const wxString& label);

    // Replaces the four pictures, clears the hover flag and releases the mouse.
    void setBitmaps(const skin::ButtonPictures& pictures);
    // Draws the pictures at that display scale from now on (skin/SkinLayout.h).
    void setScale(double scale);
    // The dialog's default button shows its hover look until the pointer first passes over it
    // and leaves.
    void markDefault();

    bool hovering() const { return hover_; }
    bool pressed() const { return pressed_; }
    bool AcceptsFocus() const override { return false; }
    bool Enable(bool enable = true) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    void onPaint(wxPaintEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void releaseMouse();

    skin::ButtonPictures pictures_{};
    double scale_ = 1.0;
    wxBitmap normal_;
    wxBitmap hover_bitmap_;
    wxBitmap pressed_bitmap_;
    wxBitmap disabled_;
    bool hover_ = false;
    bool pressed_ = false;
};
