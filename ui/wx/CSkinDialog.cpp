/*
 * Builds the skinned window and paints it. The constructor makes the four picture buttons;
 * initSkin then gives them their picture sets, and setAutoPlayLook and setCollapseLook swap those
 * sets as the state changes. Each paint draws one background bitmap, cached for the client size
 * and the skin row, and then the text slots the update region touches. setText and setScale only
 * record state and invalidate; the drawing itself happens in onPaint.
 */
#include "ui/wx/CSkinDialog.h"

#include <wx/dcbuffer.h>

#include "imaging/BitmapOps.h"
#include "ui/wx/OwnPaintAttributes.h"
#include "ui/wx/SkinText.h"
#include "ui/wx/WxPictures.h"

// skin_ is built from skinSource_, which the header declares first, so skinSource_ is already set
// when skin_ copies it. A missing skin picture gives a bitmap of the skin's full size instead.
CSkinDialog::CSkinDialog(const wxString& title, int skinPicture)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      skinSource_(LoadResourceBitmap(skinPicture).value_or(PixelBitmap(skin::kSkinWidth, skin::kSkinHeight))),
      skin_(skinSource_) {
    // onPaint covers the client area with the background bitmap, so no erase is wanted before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    giveOwnPaintAttributes(*this, font_);
    // The ids are the skin's button ids, so each click arrives as a wxEVT_BUTTON carrying that id.
    // The frame, as their parent, destroys the buttons.
    autoPlay_ = new CBitmapBtn(this, skin::kAutoPlayButton, "AutoPlay");
    playHint_ = new CBitmapBtn(this, skin::kPlayHintButton, "Play Hint");
    showHint_ = new CBitmapBtn(this, skin::kShowHintButton, "Show Hint");
    collapse_ = new CBitmapBtn(this, skin::kCollapseButton, "Collapse");
    Bind(wxEVT_PAINT, &CSkinDialog::onPaint, this);
    Bind(wxEVT_SIZE, &CSkinDialog::onSize, this);
}

// Any id other than the first three, valid or not, gives the Collapse button.
CBitmapBtn& CSkinDialog::button(int id) {
    switch (id) {
        case skin::kAutoPlayButton: return *autoPlay_;
        case skin::kPlayHintButton: return *playHint_;
        case skin::kShowHintButton: return *showHint_;
        default: return *collapse_;
    }
}

void CSkinDialog::initSkin() {
    expanded_ = true;
    refreshSlotRects();
    autoPlay_->setBitmaps(skin::kAutoPlayIdlePictures);
    playHint_->setBitmaps(skin::kPlayHintPictures);
    showHint_->setBitmaps(skin::kShowHintPictures);
    collapse_->setBitmaps(skin::kCollapsePictures);
    showHint_->markDefault();
}

bool CSkinDialog::setText(int slot, const std::string& text, bool redraw) {
    if (slot < 0 || slot >= skin::kTextSlotCount) return false;
    std::string& shown = texts_[static_cast<std::size_t>(slot)];
    // The same text again changes no pixel: nothing to redraw.
    const bool changed = shown != text;
    shown = text;
    if (redraw && changed) {
        const Region& r = slotRects_[static_cast<std::size_t>(slot)];
        // wxRect built from two points takes them as inclusive corners, matching Region: left 10
        // to right 19 is 10 pixels wide.
        RefreshRect(wxRect(wxPoint(r.left, r.top), wxPoint(r.right, r.bottom)), false);
    }
    return true;
}

void CSkinDialog::setAutoPlayLook(bool running) {
    autoPlay_->setBitmaps(running ? skin::kAutoPlayRunningPictures : skin::kAutoPlayIdlePictures);
    showHint_->Enable(skin::showHintEnabled(running, expanded_));
    playHint_->Enable(!running);
    Refresh(false);
}

void CSkinDialog::setCollapseLook(bool expanded) {
    collapse_->setBitmaps(expanded ? skin::kCollapsePictures : skin::kExpandPictures);
    Refresh(false);
}

void CSkinDialog::setScale(double scale) {
    scale_ = scale;
    skin_ = scaledPicture(skinSource_, scale);
    font_ = slotFont(scale);
    // -1 matches no real key, so the next paint rebuilds the background at the new scale even when
    // the size and row are unchanged.
    backgroundKey_ = {-1, -1, -1};
    for (CBitmapBtn* b : {autoPlay_, playHint_, showHint_, collapse_}) b->setScale(scale);
    refreshSlotRects();
    Refresh(false);
}

void CSkinDialog::onSize(wxSizeEvent& event) {
    if (event.GetSize().GetHeight() > 0) refreshSlotRects();
    event.Skip();
}

void CSkinDialog::refreshSlotRects() {
    const wxSize client = GetClientSize();
    slotRects_ = skin::textSlotRects(client.GetWidth(), client.GetHeight(), scale_);
}

const wxBitmap& CSkinDialog::background(std::int32_t width, std::int32_t height) {
    const std::int32_t fromRow = expanded_ ? 0 : collapseOffset_;
    const std::array<std::int32_t, 3> key{width, height, fromRow};
    if (key != backgroundKey_) {
        background_ = toWxBitmap(skin::skinBackground(skin_, width, height, fromRow));
        backgroundKey_ = key;
    }
    return background_;
}

void CSkinDialog::onPaint(wxPaintEvent&) {
    // A child that repaints (the board display, at every step) has its area sent here too; what
    // this window would draw there is covered by the child, so such a paint draws nothing.
    wxRegion own(GetUpdateRegion());
    for (const wxWindow* child : GetChildren()) {
        if (child->IsShown() && !child->IsTopLevel()) own.Subtract(child->GetRect());
    }
    if (own.IsEmpty()) return;
    wxBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    if (client.GetWidth() < 1 || client.GetHeight() < 1) return;
    slotRects_ = skin::textSlotRects(client.GetWidth(), client.GetHeight(), scale_);
    dc.DrawBitmap(background(client.GetWidth(), client.GetHeight()), 0, 0, false);

    // Only the texts inside the area to be redrawn are drawn again.
    const wxRegion& update = GetUpdateRegion();
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        const Region& r = slotRects_[i];
        // Slots only partly inside the update region are drawn whole; only those wholly outside
        // are skipped.
        if (update.Contains(wxRect(wxPoint(r.left, r.top), wxPoint(r.right, r.bottom))) == wxOutRegion) continue;
        drawSlotText(dc, font_, r, texts_[i]);
    }
}
