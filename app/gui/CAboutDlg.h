#pragma once
// The About box: the program's icon, name and version, the maker's website and support e-mail
// as two link areas drawn in pure blue (the hand cursor over them, a click opens the website or
// the support page), a legal warning and a trademark notice.

#include <wx/dialog.h>

class CAboutDlg final : public wxDialog {
public:
    // Control identifiers of the two link areas and the two notices.
    enum Id { kWebsiteLink = 1062, kContactLink = 1063, kLegalNotice = 1000, kTrademarkNotice = 999 };

    explicit CAboutDlg(wxWindow* parent);
};
