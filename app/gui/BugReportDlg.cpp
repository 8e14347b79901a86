/*
 * Builds the bug report dialog: an intro line, the report text in a read-only monospaced box, an
 * outcome line and three buttons. Copy puts the text on the clipboard, and Save writes the text
 * and snapshot into a new time-named folder through saveBugReportFolder. Both report through
 * showOutcome, which recolours and rewraps the outcome line and relays out the dialog. Close and
 * Escape end the modal run with wxID_CLOSE. Once fitted, the dialog is placed beside its parent.
 */
#include "app/gui/BugReportDlg.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <string_view>

#include "app/BugReportContent.h"
#include "app/DesktopCyclePort.h"
#include "app/SiteAddresses.h"
#include "app/gui/NativeWindow.h"
#include "recognition/GameWindowFinder.h"

namespace {

constexpr int kGap = 8;
constexpr int kTextWidth = 560;
constexpr int kTextHeight = 320;
constexpr int kWrapWidth = 560;

// Passes an explicit length, so the view need not end in a null character.
wxString fromView(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

// Beside the main window rather than over it, so that the main window's note stays in view: to
// its left where the screen has room, else to its right.
void placeBeside(wxWindow& window, const wxWindow& owner) {
    const wxRect beside = owner.GetScreenRect();
    const wxRect area = wxDisplay(&owner).GetClientArea();
    const wxSize size = window.GetSize();
    int x = beside.GetLeft() - size.GetWidth() - kGap;
    // With the owner's left edge at 500, a dialog 600 wide and the gap of 8, x = −108. That is
    // left of an area starting at 0, so x becomes the owner's right edge plus 9.
    if (x < area.GetLeft()) x = beside.GetRight() + 1 + kGap;
    // The clamp keeps the dialog's right edge inside the area. std::max keeps the upper bound no
    // lower than the lower one when the dialog is wider than the area, pinning it to the left
    // edge.
    x = std::clamp(x, area.GetLeft(), std::max(area.GetLeft(), area.GetRight() + 1 - size.GetWidth()));
    // The top follows the owner's top, shifted only as far as needed to fit inside the area.
    const int y = std::clamp(beside.GetTop(), area.GetTop(), std::max(area.GetTop(), area.GetBottom() + 1 - size.GetHeight()));
    window.Move(x, y);
}

}  // namespace

CBugReportDlg::CBugReportDlg(wxWindow* parent, std::string text, PixelBitmap snapshot)
    : wxDialog(parent, wxID_ANY, fromView(kBugReportWindowTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      text_(std::move(text)),
      snapshot_(std::move(snapshot)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* intro = new wxStaticText(
        this, wxID_ANY,
        "Nothing is sent from here. Copy the text below into an e-mail to " + fromView(site::kSupportEmail) +
            ", or save a report folder (this text and a picture of the game window) and attach its files.");
    intro->Wrap(kWrapWidth);
    top->Add(intro, 0, wxALL, kGap);

    auto* report = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(text_), wxDefaultPosition,
                                  wxSize(kTextWidth, kTextHeight), wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    report->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    // Makes the first character visible, so the report opens at its top.
    report->ShowPosition(0);
    // Only the text box takes proportion 1, so resizing grows it while the other rows keep their
    // height.
    top->Add(report, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap);

    // Empty until a copy or save reports through showOutcome.
    outcome_ = new wxStaticText(this, wxID_ANY, "");
    top->Add(outcome_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kCopy, "Copy text"));
    buttons->Add(new wxButton(this, kSave, "Save report folder..."), 0, wxLEFT, kGap);
    // Pushes Close to the right edge.
    buttons->AddStretchSpacer();
    auto* close = new wxButton(this, wxID_CLOSE, "Close");
    close->SetDefault();
    buttons->Add(close);
    top->Add(buttons, 0, wxEXPAND | wxALL, kGap);
    SetSizerAndFit(top);
    // Escape presses the wxID_CLOSE button, whose handler ends the modal run.
    SetEscapeId(wxID_CLOSE);

    Bind(wxEVT_BUTTON, &CBugReportDlg::onCopy, this, kCopy);
    Bind(wxEVT_BUTTON, &CBugReportDlg::onSave, this, kSave);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);

    // Before the window is mapped, so that the window manager and window lists see the class.
    setNativeWindowClass(GetHandle(), "orvane-wendrel", std::string(kBugReportWindowClass).c_str());
    // Placed after SetSizerAndFit, since placeBeside reads the fitted size.
    if (parent != nullptr) placeBeside(*this, *parent);
}

void CBugReportDlg::onCopy(wxCommandEvent&) {
    // Opens the clipboard for this scope and closes it when the handler returns.
    wxClipboardLocker clipboard;
    // The short circuit skips SetData when the clipboard could not be opened.
    if (!clipboard || !wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text_)))) {
        showOutcome("The clipboard could not be opened; select the text and copy it with Ctrl+C.", true);
        return;
    }
    wxTheClipboard->Flush();  // the text stays available after the program ends
    showOutcome("The text is on the clipboard.", false);
}

void CBugReportDlg::onSave(wxCommandEvent&) {
    wxDirDialog chooser(this, "Choose where to save the report folder", wxGetHomeDir(),
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) return;
    // Named from the local time down to the second, so the name changes once per second.
    const std::string name = wxDateTime::Now().Format("orvane-wendrel-report-%Y%m%d-%H%M%S").utf8_string();
    const std::filesystem::path folder = std::filesystem::path(chooser.GetPath().utf8_string()) / name;
    // saveBugReportFolder returns an error text on failure and nothing on success.
    if (const std::optional<std::string> failure = saveBugReportFolder(folder, text_, snapshot_)) {
        showOutcome(wxString::FromUTF8(*failure), true);
        return;
    }
    showOutcome("Saved in " + wxString::FromUTF8(folder.string()), false);
}

void CBugReportDlg::showOutcome(const wxString& text, bool failure) {
    // Dark red marks a failure. A success uses the dialog's own colour, so it clears an earlier
    // red.
    outcome_->SetForegroundColour(failure ? wxColour(176, 0, 0) : GetForegroundColour());
    outcome_->SetLabel(text);
    outcome_->Wrap(kWrapWidth);
    // Lets the sizer make room when the new label wraps onto more lines.
    Layout();
}
