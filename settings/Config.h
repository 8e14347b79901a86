#pragma once
// CConfig: reads and writes single keys of the ini file "Kestavo.ini".
// The first lookup reads and parses the file; later lookups use that reading until a write,
// so one load reads one version of the file. Every write re-reads the file and replaces it
// atomically (settings/IniStore.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/IniStore.h"

inline constexpr std::string_view kIniFileName = "Kestavo.ini";

// The directory of the running executable in UTF-8 (from /proc/self/exe, or GetModuleFileNameW),
// without a trailing slash; empty when it cannot be determined. SettingsFolder<system>.cpp.
std::string executableDirectory();

class CConfig {
public:
    // The ini file "Kestavo.ini" in the settings folder (settings/SettingsLocation.h): beside
    // the executable when the user can write there, whatever the current directory is, else in
    // the user's configuration folder. When neither is known the path stays empty: reads give
    // the defaults and writes fail.
    CConfig();
    explicit CConfig(std::filesystem::path iniPath);
    virtual ~CConfig() = default;

    const std::filesystem::path& iniPath() const { return iniPath_; }

    // The key's value read by parseProfileInt; the default when the file, the section or
    // the key is missing, the file is unreadable, or the value is empty.
    std::int32_t getInt(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

    // The key's text up to its first NUL, whole however long it is (a value cut here would be
    // saved back cut); the default when the file, the section or the key is missing or unreadable.
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Writes the value in decimal ("%d").
    bool writeInt(std::string_view section, std::string_view key, std::int32_t value);

    // Writes the text as the key's value, creating the folder, the file, the section and the
    // key as needed. False when nothing was written (see writeIniEntries).
    bool writeString(std::string_view section, std::string_view key, std::string_view value);

    // Writes several keys in order with a single replacement of the file: either all of them
    // reach the file or none does.
    bool writeEntries(std::span<const IniEntry> entries);

private:
    // The file as the lookups see it; nothing when it is missing or unreadable.
    const std::optional<IniDocument>& document() const;

    std::filesystem::path iniPath_;
    mutable bool read_ = false;
    mutable std::optional<IniDocument> document_;
};
