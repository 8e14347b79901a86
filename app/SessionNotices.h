#pragma once
// What the program tells its user at start-up: about a desktop it cannot fully work with (a
// Wayland session, where only X11 windows are seen, and X extensions the server lacks) and about
// a copy of it that is already running.

#include <filesystem>
#include <string>
#include <vector>

struct DisplayFacts {
    bool waylandSession = false;  // waylandSession() of the program's environment
    bool inputExtension = true;   // XTEST: synthetic clicks
    bool sharedMemory = true;     // MIT-SHM: fast screen copies
};

// True when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE says "wayland" (either may be null).
bool waylandSession(const char* waylandDisplay, const char* sessionType);

// The status line's short form of the Wayland notice.
inline constexpr const char* kWaylandStatus = "Wayland: X11 windows only";

// One line per limit, each said once on standard error, in a fixed order.
std::vector<std::string> startupNotices(const DisplayFacts& facts);

// The one line a second start says before it ends: a copy that uses the same settings folder is
// running, and whether its window was brought to the front.
std::string secondCopyNotice(const std::filesystem::path& settingsFolder, bool broughtToFront);
