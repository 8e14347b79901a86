// The settings folder on Linux: the executable from /proc/self/exe, access() for the right to
// write, the XDG base directory rule for the user's folder.
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "settings/Config.h"
#include "settings/SettingsLocation.h"

namespace {

constexpr const char* kSettingsFolderName = "orvane-wendrel";

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string executableDirectory() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute()) return {};
    return executable.parent_path().string();
}

SettingsEnvironment currentSettingsEnvironment() {
    return {environmentVariable("XDG_CONFIG_HOME"), environmentVariable("HOME"), {}};
}

bool folderWritable(const std::filesystem::path& folder) {
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path userSettingsDirectory(const SettingsEnvironment& environment) {
    // The base directory rule: a relative XDG_CONFIG_HOME is invalid and ignored.
    const std::filesystem::path configHome(environment.xdgConfigHome);
    if (configHome.is_absolute()) return configHome / kSettingsFolderName;
    const std::filesystem::path home(environment.home);
    if (home.is_absolute()) return home / ".config" / kSettingsFolderName;
    return {};
}
