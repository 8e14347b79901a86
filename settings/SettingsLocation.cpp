/*
 * Picks the settings folder: the program's folder when it is known and writable, otherwise the
 * user's configuration folder for the given environment.
 */
#include "settings/SettingsLocation.h"

#include "settings/Config.h"

std::filesystem::path settingsDirectory(const std::filesystem::path& programDirectory,
                                        const SettingsEnvironment& environment,
                                        const std::function<bool(const std::filesystem::path&)>& writable) {
    // An empty program folder skips the writable check, so the callback never sees an empty path.
    if (!programDirectory.empty() && writable(programDirectory)) return programDirectory;
    return userSettingsDirectory(environment);
}

std::filesystem::path settingsDirectory() {
    return settingsDirectory(executableDirectory(), currentSettingsEnvironment(), folderWritable);
}
