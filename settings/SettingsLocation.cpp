#include "settings/SettingsLocation.h"

#include <unistd.h>

#include <cstdlib>

#include "settings/Config.h"

namespace {

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

SettingsEnvironment currentSettingsEnvironment() { return {environmentVariable("XDG_CONFIG_HOME"), environmentVariable("HOME")}; }

bool folderWritable(const std::filesystem::path& folder) {
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path settingsDirectory(const std::filesystem::path& programDirectory,
                                        const SettingsEnvironment& environment,
                                        const std::function<bool(const std::filesystem::path&)>& writable) {
    if (!programDirectory.empty() && writable(programDirectory)) return programDirectory;
    // The base directory rule: a relative XDG_CONFIG_HOME is invalid and ignored.
    const std::filesystem::path configHome(environment.xdgConfigHome);
    if (configHome.is_absolute()) return configHome / kSettingsFolderName;
    const std::filesystem::path home(environment.home);
    if (home.is_absolute()) return home / ".config" / kSettingsFolderName;
    return {};
}

std::filesystem::path settingsDirectory() {
    return settingsDirectory(executableDirectory(), currentSettingsEnvironment(), folderWritable);
}
