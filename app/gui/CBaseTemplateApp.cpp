// The program: answers --help and --version, checks for an X11 display, hands over to a copy that
// already runs with the same settings, says what the desktop lacks and whether the settings file
// is unusable, then shows the main window and runs until it ends.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/log.h>
#include <wx/timer.h>

#include "app/CommandLine.h"
#include "app/InstanceLock.h"
#include "app/SessionNotices.h"
#include "app/gui/CBaseTemplateDlg.h"
#include "app/gui/NativeWindow.h"
#include "app/gui/RunningCopy.h"
#include "platform/x11/X11Desktop.h"
#include "settings/Config.h"
#include "settings/SettingsFileNotice.h"

namespace {

constexpr const char* kProgramName = "orvane-wendrel";
constexpr int kScreenMargin = 8;
// How long a start-up notice stays in the status line.
constexpr int kNoticeSeconds = 10;
constexpr const char* kDisplayLostLine = "orvane-wendrel: the connection to the X display was lost";

// Set by SIGTERM, SIGINT and SIGHUP; the event loop then closes the window as its close box does.
// Handled there, a signal never cuts a click short: the click's release is always sent first.
volatile std::sig_atomic_t gEndRequested = 0;
extern "C" void requestEnd(int) { gEndRequested = 1; }
constexpr int kEndRequestCheckMs = 50;

// The settings folder's instance lock, held by main() for the whole run.
InstanceLock* instanceLock = nullptr;

}  // namespace

class CBaseTemplateApp final : public wxApp {
public:
    bool OnInit() override {
        // Messages go to standard error; a pop-up would stop the program unattended.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        SetAppName(kProgramName);
        desktop_ = std::make_unique<X11Desktop>();
        if (!desktop_->connected()) {
            std::fprintf(stderr, "%s: cannot open a second connection to the X display\n", kProgramName);
            return false;
        }
        auto* window = new CBaseTemplateDlg(*desktop_);
        SetTopWindow(window);
        window->Show();
        if (instanceLock != nullptr)
            instanceLock->publishWindow({std::getenv("DISPLAY"), nativeX11Window(window->GetHandle())});
        window->initDialog();
        // Beside the game rather than over it: the top-right corner of the work area, where a
        // browser page leaves room more often than anywhere else. Placed once its size is known
        // (display scaling sets it).
        const wxRect area = wxGetClientDisplayRect();
        window->Move(area.GetRight() - window->GetSize().GetWidth() - kScreenMargin, area.GetTop() + kScreenMargin);
        endProcessWhenDisplayLost(kDisplayLostLine);
        struct sigaction action {};
        action.sa_handler = requestEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
        endRequestCheck_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (gEndRequested == 0) return;
            endRequestCheck_.Stop();
            if (wxWindow* top = GetTopWindow()) top->Close(true);
        });
        endRequestCheck_.Start(kEndRequestCheckMs);
        const DisplayFacts facts{waylandSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE")),
                                 desktop_->inputAvailable(), desktop_->usingSharedMemory()};
        for (const std::string& line : startupNotices(facts)) std::fprintf(stderr, "%s\n", line.c_str());
        if (facts.waylandSession) window->showStatusNotice(kWaylandStatus, kNoticeSeconds);
        const std::filesystem::path iniPath = CConfig().iniPath();
        if (const auto line = settingsFileStartupNotice(iniPath, readIniFile(iniPath).state)) {
            std::fprintf(stderr, "%s\n", line->c_str());
            window->showStatusNotice(kSettingsFileStatus, kNoticeSeconds);
        }
        return true;
    }
    int OnExit() override {
        endRequestCheck_.Stop();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<X11Desktop> desktop_;
    wxTimer endRequestCheck_;
};

wxIMPLEMENT_APP_NO_MAIN(CBaseTemplateApp);

int main(int argc, char** argv) {
    if (const std::optional<int> status =
            handleCommandLine(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)), std::cout,
                              std::cerr)) {
        return *status;
    }
    // The program reads X11 windows and screen pixels; on a Wayland session it runs through
    // XWayland and sees the X11 windows only.
    setenv("GDK_BACKEND", "x11", 1);
    // The window draws with Cairo only: without this GDK probes OpenGL at start-up and maps the
    // whole software renderer (about 50 MB) into a program that never uses it.
    setenv("GDK_GL", "disable", 0);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "%s: needs an X11 display, and DISPLAY is not set\n", kProgramName);
        return 1;
    }
    if (!X11Desktop(display).connected()) {
        std::fprintf(stderr, "%s: needs an X11 display, and cannot connect to DISPLAY=%s\n", kProgramName, display);
        return 1;
    }
    // One copy per settings folder: two would click the same game and overwrite each other's options.
    const std::filesystem::path settingsFolder = CConfig().iniPath().parent_path();
    InstanceLock lock(settingsFolder / kInstanceLockFileName);
    if (lock.state() == InstanceLock::State::HeldByOther) return handOverToRunningCopy(lock, display, settingsFolder);
    instanceLock = &lock;
    return wxEntry(argc, argv);
}
