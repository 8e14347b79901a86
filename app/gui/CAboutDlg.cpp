/*
 * Builds the About box from a vertical sizer. It holds a heading of the icon, the bold window
 * title and one descriptive line; a two-by-two grid of captions over link areas; two small
 * notices; and an OK button. The dialog is then fitted and centred on its parent. LinkArea is a
 * custom window that paints its own centred text and passes its address to openPage on a left
 * press. notice builds the small wrapped texts.
 */
#include "app/gui/CAboutDlg.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <string>

#include "app/SiteAddresses.h"
#include "app/gui/HelpFunctionsWx.h"
#include "ui/SkinLayout.h"
#include "ui/wx/WxPictures.h"

namespace {

constexpr int kGap = 8;
constexpr int kColumnWidth = 230;
// Notices wrap at two columns' width, 460 pixels, the least width of the link grid.
constexpr int kNoticeWidth = 2 * kColumnWidth;
const wxColour kLinkColour(0, 0, 255);

constexpr const char* kSecondLine = "Hints and automatic play for mahjong solitaire in your browser.";
constexpr const char* kLegalText =
    "Warning: this computer program is protected by copyright law and international treaties. "
    "Unauthorized reproduction or distribution of this program, or any portion of it, may result in "
    "severe civil and criminal penalties.";
constexpr const char* kTrademarkText =
    "Lumora is a trademark of its owner. This program is not made, endorsed or supported by the "
    "game site or its owner.";

// A text drawn centred in pure blue on the window's own background; the hand cursor is shown
// over it and a click opens its page.
class LinkArea final : public wxWindow {
public:
    LinkArea(wxWindow* parent, int id, const wxString& text, std::string address)
        : wxWindow(parent, id), text_(text), address_(std::move(address)) {
        // The parent's background lets the area blend into the dialog, with only the text drawn
        // over it.
        SetBackgroundColour(parent->GetBackgroundColour());
        SetCursor(wxCursor(wxCURSOR_HAND));
        SetToolTip(wxString::FromUTF8(address_));
        const wxSize extent = GetTextExtent(text_);
        // The minimum width is the text plus a gap on each side, raised to one column's 230
        // pixels; the height is the text plus one gap. Text 150 wide gives 230, and text 300 wide
        // gives 316.
        SetMinSize(wxSize(std::max(extent.GetWidth() + 2 * kGap, kColumnWidth), extent.GetHeight() + kGap));
        Bind(wxEVT_PAINT, &LinkArea::onPaint, this);
        // The page opens on the press, not on the release.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { openPage(address_); });
    }

private:
    void onPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetFont(GetFont());
        // The transparent mode leaves the erased background showing around the glyphs.
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(kLinkColour);
        const wxSize extent = dc.GetTextExtent(text_);
        const wxSize size = GetClientSize();
        // Centred in the client area. A 230×20 area with text 150×14 draws it at (40, 3).
        dc.DrawText(text_, (size.GetWidth() - extent.GetWidth()) / 2, (size.GetHeight() - extent.GetHeight()) / 2);
    }

    wxString text_;
    std::string address_;
};

wxStaticText* notice(wxWindow* parent, int id, const char* text) {
    auto* notice = new wxStaticText(parent, id, text);
    // A fixed 5×11 pixel size in extra-light weight sets the notices in small print.
    notice->SetFont(wxFont(wxFontInfo(wxSize(5, 11)).Weight(wxFONTWEIGHT_EXTRALIGHT)));
    // Wrapped after the font is set, since wrapping measures with the current font.
    notice->Wrap(kNoticeWidth);
    return notice;
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, std::string("About ") + skin::kProgramName) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    // The icon keeps 16 pixels clear on its right.
    heading->Add(new wxStaticBitmap(this, wxID_ANY, pictureIconBitmap(skin::kAppIcon)), 0, wxRIGHT, 2 * kGap);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxStaticText(this, wxID_ANY, skin::kWindowTitle);
    name->SetFont(name->GetFont().Bold());
    lines->Add(name, 0, wxBOTTOM, kGap / 2);
    lines->Add(new wxStaticText(this, wxID_ANY, kSecondLine));
    heading->Add(lines, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(heading, 0, wxALL, 2 * kGap);

    // Two rows and two columns, 4 pixels between rows and none between columns. Items fill row by
    // row, so the captions sit above their link areas.
    auto* links = new wxFlexGridSizer(2, 2, kGap / 2, 0);
    links->Add(new wxStaticText(this, wxID_ANY, "Website"), 0, wxALIGN_CENTER_HORIZONTAL);
    links->Add(new wxStaticText(this, wxID_ANY, "Contact"), 0, wxALIGN_CENTER_HORIZONTAL);
    // The area shows the host name but opens the full site address, which is also its tooltip.
    links->Add(new LinkArea(this, kWebsiteLink, wxString::FromUTF8(std::string(site::kMakerHost)), site::makerSiteAddress()));
    links->Add(new LinkArea(this, kContactLink, wxString::FromUTF8(std::string(site::kSupportEmail)),
                            site::supportPageAddress()));
    top->Add(links, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 2 * kGap);

    top->Add(notice(this, kLegalNotice, kLegalText), 0, wxLEFT | wxRIGHT | wxTOP, 2 * kGap);
    top->Add(notice(this, kTrademarkNotice, kTrademarkText), 0, wxLEFT | wxRIGHT | wxTOP, 2 * kGap);

    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 2 * kGap);
    SetSizerAndFit(top);
    // Centred after fitting, since centring uses the final size.
    CentreOnParent();
}
