#pragma once
// Where the ini file and a sound file named without a folder live. A program run from its build
// folder, or from any folder its user can write, keeps them beside the executable; an installed
// copy, whose folder the user cannot write, keeps them in the user's configuration folder:
// - Linux: $XDG_CONFIG_HOME/orvane-wendrel, or ~/.config/orvane-wendrel when XDG_CONFIG_HOME is
//   unset, empty or not absolute;
// - Windows: %APPDATA%\Orvane Wendrel.
// The system's part is in SettingsFolderPosix.cpp and SettingsFolderWin32.cpp.

#include <filesystem>
#include <functional>
#include <string>

// The variables of the environment the rule reads; empty when unset.
struct SettingsEnvironment {
    std::string xdgConfigHome;
    std::string home;
    std::string appData;  // Windows only
};

// The environment of this process.
SettingsEnvironment currentSettingsEnvironment();

// True when this process may create files in `folder` (on Linux access() with write and search
// rights, for root in any folder of a writable file system as for writes; on Windows a file
// created there and deleted on close).
bool folderWritable(const std::filesystem::path& folder);

// The user's configuration folder for the program under this system's rule; empty when the
// environment does not give one.
std::filesystem::path userSettingsDirectory(const SettingsEnvironment& environment);

// The settings folder for a program in `programDirectory`: that folder when `writable` says so,
// otherwise the user's configuration folder; empty when neither is known.
std::filesystem::path settingsDirectory(const std::filesystem::path& programDirectory,
                                        const SettingsEnvironment& environment,
                                        const std::function<bool(const std::filesystem::path&)>& writable);

// The settings folder of the running program (executableDirectory(), this process's
// environment, folderWritable).
std::filesystem::path settingsDirectory();
