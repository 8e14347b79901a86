/*
 * Reads and writes single ini keys for the program's settings. document() reads and parses the
 * file on the first lookup and caches the result, including a failed reading. getString and getInt
 * answer from that cache. Every write goes through writeEntries, which drops the cache, makes sure
 * the folder exists and hands the entries to writeIniEntries.
 */
#include "settings/Config.h"

#include <system_error>

#include "settings/SettingsLocation.h"

namespace {

std::string upToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

CConfig::CConfig() {
    const std::filesystem::path directory = settingsDirectory();
    // An empty settings directory leaves iniPath_ empty, so lookups return defaults and
    // writeEntries returns false.
    if (!directory.empty()) iniPath_ = directory / kIniFileName;
}

CConfig::CConfig(std::filesystem::path iniPath) : iniPath_(std::move(iniPath)) {}

std::int32_t CConfig::getInt(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const {
    // The empty default lets a missing key reach parseProfileInt as empty text, which gives back
    // `defaultValue`.
    return parseProfileInt(getString(section, key, ""), defaultValue);
}

const std::optional<IniDocument>& CConfig::document() const {
    if (!read_) {
        const IniFileText file = readIniFile(iniPath_);
        // A text that was too large is still parsed, because it holds the complete lines of the
        // allowed bytes. Missing, unreadable or folder paths leave document_ empty, and read_ is
        // set anyway, so a failure is not retried until a write.
        if (file.state == IniFileState::Read || file.state == IniFileState::TooLarge) document_.emplace(file.text);
        read_ = true;
    }
    return document_;
}

std::string CConfig::getString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
    const std::optional<IniDocument>& ini = document();
    // The default is cut at its first NUL just as a stored value is.
    if (!ini) return upToNul(defaultValue);
    const std::optional<std::string> value = ini->value(section, key);
    return upToNul(value ? std::string_view(*value) : defaultValue);
}

bool CConfig::writeInt(std::string_view section, std::string_view key, std::int32_t value) {
    return writeString(section, key, std::to_string(value));
}

bool CConfig::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const IniEntry entry{std::string(section), std::string(key), std::string(value)};
    return writeEntries(std::span<const IniEntry>(&entry, 1));
}

bool CConfig::writeEntries(std::span<const IniEntry> entries) {
    if (iniPath_.empty()) return false;
    // The next lookup reads the file as this write (or another program) left it.
    read_ = false;
    document_.reset();
    // The user's configuration folder may not exist before the first save.
    std::error_code error;
    // The error is ignored here; a folder that could not be created makes writeIniEntries fail.
    std::filesystem::create_directories(iniPath_.parent_path(), error);
    return writeIniEntries(iniPath_, entries);
}
