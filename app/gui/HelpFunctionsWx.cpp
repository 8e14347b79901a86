/*
 * Opens web and local pages in the browser, finds the instructions page and shows the bug-report
 * window. HelpFunctionsWx gathers its facts and the game-window picture through the callbacks in
 * Sources, and sets bugReportOpen_ only while that window is open.
 */
#include "app/gui/HelpFunctionsWx.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "app/SiteAddresses.h"
#include "app/gui/BugReportDlg.h"
#include "settings/Config.h"

#ifndef WENDREL_HELP_SOURCE_DIR
#error "WENDREL_HELP_SOURCE_DIR must name the folder of instructions.html in the source tree"
#endif
#ifndef WENDREL_HELP_INSTALL_DIR
#error "WENDREL_HELP_INSTALL_DIR must name the installed folder of instructions.html, relative to the program's"
#endif

void openPage(const std::string& address) {
    // wxLogNull turns off wx logging for this scope, so a failed launch shows no error window.
    wxLogNull quiet;
    wxLaunchDefaultBrowser(wxString::FromUTF8(address));
}

std::optional<std::filesystem::path> instructionsPage() {
    constexpr const char* kPage = "instructions.html";
    std::error_code error;
    const std::string programDirectory = executableDirectory();
    if (!programDirectory.empty()) {
        // The plain "help" folder beside the executable is tried before the install folder; the
        // error_code overload returns false rather than throwing.
        for (const char* folder : {"help", WENDREL_HELP_INSTALL_DIR}) {
            const std::filesystem::path page = std::filesystem::path(programDirectory) / folder / kPage;
            // Collapses any . and .. parts that the relative install folder leaves in the path.
            if (std::filesystem::is_regular_file(page, error)) return page.lexically_normal();
        }
    }
    // Also reached when the executable's folder is unknown.
    const std::filesystem::path source = std::filesystem::path(WENDREL_HELP_SOURCE_DIR) / kPage;
    if (std::filesystem::is_regular_file(source, error)) return source;
    return std::nullopt;
}

HelpFunctionsWx::HelpFunctionsWx(wxWindow* owner, Sources sources) : owner_(owner), sources_(std::move(sources)) {}

void HelpFunctionsWx::bugReport(const char* text, WindowHandle gameWindow) {
    // The caller's text replaces the requestedFrom field after the facts are gathered.
    BugReportFacts facts = sources_.facts(gameWindow);
    facts.requestedFrom = text;
    CBugReportDlg window(owner_, bugReportText(facts), sources_.gameWindowPicture(gameWindow));
    // Set only while ShowModal runs.
    bugReportOpen_ = true;
    window.ShowModal();
    bugReportOpen_ = false;
}

void HelpFunctionsWx::helpFile() {
    if (const std::optional<std::filesystem::path> page = instructionsPage()) {
        // The path is turned into a file URL for the browser; nothing opens when no page exists.
        openPage(wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(page->string()))).utf8_string());
    }
}

void HelpFunctionsWx::requestAFeature() { openPage(site::featureRequestAddress()); }

void HelpFunctionsWx::forum() { openPage(site::forumAddress()); }
