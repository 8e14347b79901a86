#pragma once
// The "Send Bug Report" window: the diagnostic text to read and copy, and a button that saves a
// report folder (the text and a picture of the game window) where the user chooses. Nothing is
// sent over the network. On X11 its window class is "libBRDlg", so that the control cycle finds
// it and waits while it is open.

#include <string>

#include <wx/dialog.h>

#include "imaging/PixelBitmap.h"

class wxStaticText;

class CBugReportDlg final : public wxDialog {
public:
    enum Id { kCopy = 1101, kSave = 1102 };

    CBugReportDlg(wxWindow* parent, std::string text, PixelBitmap snapshot);

private:
    void onCopy(wxCommandEvent& event);
    void onSave(wxCommandEvent& event);
    void showOutcome(const wxString& text, bool failure);

    std::string text_;
    PixelBitmap snapshot_;
    wxStaticText* outcome_ = nullptr;
};
