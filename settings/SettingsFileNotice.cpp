/*
 * Maps the ini file's read state to words for the user: a reason fragment that the options dialog
 * also uses, and a start-up line that adds what the program does instead.
 */
#include "settings/SettingsFileNotice.h"

std::optional<std::string> unusableSettingsFileReason(IniFileState state) {
    switch (state) {
        case IniFileState::Folder:
            return "is a folder, not a file";
        case IniFileState::Unreadable:
        case IniFileState::TooLarge:
            return "cannot be read in full";
        // A file that was read or is missing can be saved over, so these states give no reason.
        case IniFileState::Read:
        case IniFileState::Missing:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> settingsFileStartupNotice(const std::filesystem::path& path, IniFileState state) {
    const std::optional<std::string> reason = unusableSettingsFileReason(state);
    if (!reason) return std::nullopt;
    // Only an oversized file keeps part of its settings in use, since its text holds the complete
    // lines of its first part.
    const char* const consequence = state == IniFileState::TooLarge
                                        ? "the program uses what it could read"
                                        : "the program runs with the default settings";
    return "orvane-wendrel: the settings file " + path.string() + " " + *reason + "; " + consequence +
           ", and the options dialog will not save over it.";
}
