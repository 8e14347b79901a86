#pragma once
// What the user is told when the settings file exists but cannot be used: at start-up once, and
// when the options dialog's OK cannot save over it.

#include <filesystem>
#include <optional>
#include <string>

#include "settings/IniStore.h"

// The status line's short form of the start-up notice.
inline constexpr const char* kSettingsFileStatus = "Settings file unusable";

// Why a file in this state cannot be used, as the words after its path ("is a folder, not a
// file"); nothing for a file that was read or is missing.
std::optional<std::string> unusableSettingsFileReason(IniFileState state);

// The start-up notice for the settings file at path: one line for standard error, or nothing
// when the file was read or is missing.
std::optional<std::string> settingsFileStartupNotice(const std::filesystem::path& path, IniFileState state);
