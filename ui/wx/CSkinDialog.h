#pragma once
// The skinned main window: its whole client area is the skin picture, its four command buttons
// are picture buttons, and five text slots are drawn straight onto the skin. Painting goes
// through an off-screen buffer and no background is ever erased, so repaints do not flicker.

#include <array>
#include <string>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/frame.h>

#include "imaging/PixelBitmap.h"
#include "ui/SkinLayout.h"
#include "ui/wx/CBitmapBtn.h"
#include "ui/wx/SkinText.h"

class CSkinDialog : public wxFrame {
public:
    CSkinDialog(const wxString& title, int skinPicture);

    // Stores the text of slot 0 to 4 and, with redraw, repaints its rectangle. False, changing
    // nothing, for any other slot.
    bool setText(int slot, const std::string& text, bool redraw = true);
    const std::string& text(int slot) const { return texts_.at(static_cast<std::size_t>(slot)); }

    // Running: AutoPlay shows Stop, Show Hint and Play Hint are disabled. Otherwise AutoPlay
    // shows its idle look, Play Hint is enabled and Show Hint is enabled while expanded.
    virtual void setAutoPlayLook(bool running);
    // The Collapse button shows Collapse while expanded, Expand while collapsed.
    virtual void setCollapseLook(bool expanded);

    bool expanded() const { return expanded_; }
    double scale() const { return scale_; }
    // The skin as drawn at the current scale.
    const PixelBitmap& skinPicture() const { return skin_; }
    CBitmapBtn& button(int id);

protected:
    // The skin's own start: expanded, the client rectangle, and the buttons' picture sets.
    void initSkin();
    void setExpanded(bool expanded) { expanded_ = expanded; }
    void setCollapseOffset(std::int32_t offset) { collapseOffset_ = offset; }
    // Display scaling: the skin, the buttons' pictures, the slot rectangles and their font grow
    // by `scale`. The caller gives the window, the buttons and other controls their sizes.
    void setScale(double scale);

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void refreshSlotRects();
    const wxBitmap& background(std::int32_t width, std::int32_t height);

    PixelBitmap skinSource_;
    PixelBitmap skin_;
    CBitmapBtn* autoPlay_;
    CBitmapBtn* playHint_;
    CBitmapBtn* showHint_;
    CBitmapBtn* collapse_;
    std::array<std::string, skin::kTextSlotCount> texts_;
    std::array<Region, skin::kTextSlotCount> slotRects_{};
    wxFont font_ = slotFont();
    bool expanded_ = true;
    std::int32_t collapseOffset_ = 0;
    double scale_ = 1.0;

    // The background bitmap for the last client size and skin row.
    wxBitmap background_;
    std::array<std::int32_t, 3> backgroundKey_{-1, -1, -1};
};
