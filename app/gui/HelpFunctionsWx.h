#pragma once
// The program's own help functions: the "Send Bug Report" window, the instructions page that
// ships with the program, and the maker's pages in the user's browser.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/BugReportContent.h"
#include "app/MainCommands.h"
#include "imaging/PixelBitmap.h"

class wxWindow;

// Opens the page in the desktop's default browser and returns at once; a failure (no browser,
// no network) is ignored and reported nowhere.
void openPage(const std::string& address);

// The instructions page: help/instructions.html beside the executable, else where the installed
// program keeps it (share/orvane-wendrel/help beside the bin folder), else in the source tree the
// program was built from. Nothing when none exists.
std::optional<std::filesystem::path> instructionsPage();

class HelpFunctionsWx final : public HelpFunctions {
public:
    struct Sources {
        // The program's state right now, with the game window the report is about.
        std::function<BugReportFacts(WindowHandle gameWindow)> facts;
        // A whole, fresh capture of the game window; empty when there is none.
        std::function<PixelBitmap(WindowHandle gameWindow)> gameWindowPicture;
    };
    // The bug-report window is a child of `owner`.
    HelpFunctionsWx(wxWindow* owner, Sources sources);

    void bugReport(const char* text, WindowHandle gameWindow) override;
    void helpFile() override;
    void requestAFeature() override;
    void forum() override;

    // The "Send Bug Report" window is open.
    bool bugReportOpen() const { return bugReportOpen_; }

private:
    wxWindow* owner_;
    Sources sources_;
    bool bugReportOpen_ = false;
};
