#pragma once
// Where the ini file and a sound file named without a folder live. A program run from its build
// folder, or from any folder its user can write, keeps them beside the executable; an installed
// copy, whose folder the user cannot write, keeps them in the user's configuration folder:
// $XDG_CONFIG_HOME/orvane-wendrel, or ~/.config/orvane-wendrel when XDG_CONFIG_HOME is unset,
// empty or not absolute.

#include <filesystem>
#include <functional>
#include <string>

inline constexpr const char* kSettingsFolderName = "orvane-wendrel";

// The variables of the environment the rule reads; empty when unset.
struct SettingsEnvironment {
    std::string xdgConfigHome;
    std::string home;
};

// The environment of this process.
SettingsEnvironment currentSettingsEnvironment();

// True when this process may create files in `folder` (access() with write and search rights).
// For root this holds in any folder of a writable file system, as it does for writes.
bool folderWritable(const std::filesystem::path& folder);

// The settings folder for a program in `programDirectory`: that folder when `writable` says so,
// otherwise the user's configuration folder; empty when neither is known.
std::filesystem::path settingsDirectory(const std::filesystem::path& programDirectory,
                                        const SettingsEnvironment& environment,
                                        const std::function<bool(const std::filesystem::path&)>& writable);

// The settings folder of the running program (executableDirectory(), this process's
// environment, folderWritable).
std::filesystem::path settingsDirectory();
