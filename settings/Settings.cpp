/*
 * Loads and saves the options through the kSettingsKeys table. Both directions walk the table in
 * order and visit each member pointer, so the field's type decides how its ini text is read or
 * written. Loading reads each key with its Settings default and then corrects the speed and the
 * play-again flag. Saving turns the record into entries and writes them with one config call.
 * resolveProgramPath joins a file name to the program directory in Windows or Linux form.
 */
#include "settings/Settings.h"

#include <type_traits>

namespace {

std::string flag(bool value) { return value ? "1" : "0"; }

// True when the path starts with an ASCII letter and a colon, as in "D:x".
bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// base with '/' turned into '\', one '\' appended and every run of '\' collapsed to one.
std::string windowsDirectory(std::string_view base) {
    std::string out;
    out.reserve(base.size() + 1);
    // The appended backslash goes through the same loop, so a base that already ends in a slash
    // gets exactly one: "C:/a/" gives "C:\a\".
    for (char c : std::string(base) + "\\") {
        if (c == '/') c = '\\';
        if (c == '\\' && !out.empty() && out.back() == '\\') continue;
        out += c;
    }
    return out;
}

}  // namespace

void loadSettings(Settings& s, const CConfig& config) {
    const Settings defaults;
    for (const SettingsKey& k : kSettingsKeys) {
        std::visit(
            [&](auto field) {
                using Value = std::remove_cvref_t<decltype(s.*field)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    s.*field = config.getString(k.section, k.key, defaults.*field);
                } else if constexpr (std::is_same_v<Value, bool>) {
                    // A boolean is read as an integer, so any nonzero value, -1 included, is true;
                    // its default goes in as 0 or 1.
                    s.*field = config.getInt(k.section, k.key, defaults.*field ? 1 : 0) != 0;
                } else {
                    s.*field = config.getInt(k.section, k.key, defaults.*field);
                }
            },
            k.field);
    }

    if (s.playSpeed < kMinPlaySpeed || s.playSpeed > kMaxPlaySpeed) s.playSpeed = kDefaultPlaySpeed;
    // Any playTime below 6, negative values included, counts as a limit here; the flag is only
    // ever turned on, never off.
    if (s.playTime < kPlayTimeNeverStop) s.alwaysPlayAgain = true;  // a time limit needs playing on
}

void loadSettings(Settings& settings) {
    const CConfig config;
    loadSettings(settings, config);
}

std::vector<IniEntry> settingsEntries(const Settings& v) {
    std::vector<IniEntry> entries;
    entries.reserve(kSettingsKeys.size());
    for (const SettingsKey& k : kSettingsKeys) {
        std::string value = std::visit(
            [&](auto field) {
                using Value = std::remove_cvref_t<decltype(v.*field)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    return v.*field;
                } else if constexpr (std::is_same_v<Value, bool>) {
                    return flag(v.*field);
                } else {
                    // Integers are written as they stand, so a -1 from the dialog is stored as
                    // "-1".
                    return std::to_string(v.*field);
                }
            },
            k.field);
        entries.push_back({std::string(k.section), std::string(k.key), std::move(value)});
    }
    return entries;
}

bool saveSettings(const Settings& values, CConfig& config) {
    return config.writeEntries(settingsEntries(values));
}

bool saveSettings(const Settings& values) {
    CConfig config;
    return saveSettings(values, config);
}

std::string resolveProgramPath(std::string_view base, std::string_view file) {
    if (hasDrive(file)) return std::string(file);
    // The Windows form needs a backslash and no forward slash: "sounds\x.wav" qualifies, "a/b\c"
    // does not.
    const bool windowsForm = file.find('\\') != std::string_view::npos && file.find('/') == std::string_view::npos;
    if (windowsForm) return windowsDirectory(base) + std::string(file);
    if (base.empty() || file.starts_with('/')) return std::string(file);
    // Trailing slashes are dropped except for a lone "/": base "/opt/x//" with "a.wav" gives
    // "/opt/x/a.wav", and base "/" gives "/a.wav".
    std::string directory(base);
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    if (directory.back() != '/') directory += '/';
    return directory + std::string(file);
}
