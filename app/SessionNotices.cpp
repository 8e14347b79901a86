/*
 * Turns facts gathered elsewhere into start-up text; nothing here reads the environment itself.
 */
#include "app/SessionNotices.h"

#include <string_view>

bool waylandSession(const char* waylandDisplay, const char* sessionType) {
    // An empty WAYLAND_DISPLAY counts as unset, and the session type must equal "wayland" exactly,
    // so "Wayland" does not match.
    return (waylandDisplay != nullptr && *waylandDisplay != '\0') ||
           (sessionType != nullptr && std::string_view(sessionType) == "wayland");
}

// Default facts give an empty list; otherwise the lines come Wayland, XTEST, MIT-SHM.
std::vector<std::string> startupNotices(const DisplayFacts& facts) {
    std::vector<std::string> lines;
    if (facts.waylandSession) {
        lines.emplace_back(
            "orvane-wendrel: this is a Wayland session; the program sees only X11 (XWayland) windows, so a "
            "browser drawn as a Wayland window is not found. Start the browser as an X11 program.");
    }
    if (!facts.inputExtension) {
        lines.emplace_back(
            "orvane-wendrel: the X server lacks the XTEST extension; Play Hint and AutoPlay cannot click. "
            "Show Hint still works.");
    }
    if (!facts.sharedMemory) {
        lines.emplace_back(
            "orvane-wendrel: the X server offers no shared-memory images (MIT-SHM); screen copies fall back "
            "to plain copies, which are slower.");
    }
    return lines;
}

std::string secondCopyNotice(const std::filesystem::path& settingsFolder, bool broughtToFront) {
    return "orvane-wendrel: already running with the settings in " + settingsFolder.string() +
           (broughtToFront ? "; its window was brought to the front" : "; this copy ends");
}
