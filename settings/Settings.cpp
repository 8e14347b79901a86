#include "settings/Settings.h"

namespace {

std::string flag(bool value) { return value ? "1" : "0"; }

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// base with '/' turned into '\', one '\' appended and every run of '\' collapsed to one.
std::string windowsDirectory(std::string_view base) {
    std::string out;
    out.reserve(base.size() + 1);
    for (char c : std::string(base) + "\\") {
        if (c == '/') c = '\\';
        if (c == '\\' && !out.empty() && out.back() == '\\') continue;
        out += c;
    }
    return out;
}

}  // namespace

void loadSettings(Settings& s, const CConfig& config) {
    s.playSpeed = config.getInt("SPEED", "PlaySpeed:", 2);

    s.alwaysHint = config.getInt("GENERAL", "AlwaysHint:", 1) != 0;
    s.minimizeToTray = config.getInt("GENERAL", "MinimizeToTray:", 0) != 0;
    s.alwaysOnTop = config.getInt("GENERAL", "AlwaysOnTop:", 1) != 0;

    s.alwaysPlayAgain = config.getInt("AUTO-PLAY", "AlwaysPlayAgain:", 1) != 0;
    s.playTime = config.getInt("AUTO-PLAY", "PlayTime:", 6);

    s.playSoundOnStart = config.getInt("SOUND", "PlaySoundOnStart2:", 0) != 0;
    s.soundFile = config.getString("SOUND", "SoundFile:", kDefaultSoundFile);

    s.endOnSeason = config.getInt("GAME", "end_onseason", 0);
    s.planAhead = config.getInt("GAME", "PlanAhead:", 0) != 0;

    s.matchSeasons = config.getInt("BADGE", "Seasons:", 0) != 0;
    s.matchFlowers = config.getInt("BADGE", "Flowers:", 0) != 0;
    s.showAllMatches = config.getInt("BADGE", "Avail:", 0) != 0;
    s.showHighlightedMatches = config.getInt("BADGE", "highlite:", 0) != 0;

    if (s.playSpeed < 1 || s.playSpeed > 10) s.playSpeed = 2;
    if (s.playTime < 6) s.alwaysPlayAgain = true;  // a time limit needs playing on
}

void loadSettings(Settings& settings) {
    const CConfig config;
    loadSettings(settings, config);
}

std::vector<IniEntry> settingsEntries(const Settings& v) {
    return {
        {"SPEED", "PlaySpeed:", std::to_string(v.playSpeed)},
        {"GENERAL", "AlwaysHint:", flag(v.alwaysHint)},
        {"GENERAL", "MinimizeToTray:", flag(v.minimizeToTray)},
        {"GENERAL", "AlwaysOnTop:", flag(v.alwaysOnTop)},
        {"AUTO-PLAY", "AlwaysPlayAgain:", flag(v.alwaysPlayAgain)},
        {"AUTO-PLAY", "PlayTime:", std::to_string(v.playTime)},
        {"SOUND", "PlaySoundOnStart2:", flag(v.playSoundOnStart)},
        {"SOUND", "SoundFile:", v.soundFile},
        {"GAME", "end_onseason", std::to_string(v.endOnSeason)},
        {"BADGE", "Seasons:", flag(v.matchSeasons)},
        {"BADGE", "Flowers:", flag(v.matchFlowers)},
        {"BADGE", "Avail:", flag(v.showAllMatches)},
        {"BADGE", "highlite:", flag(v.showHighlightedMatches)},
        {"GAME", "PlanAhead:", flag(v.planAhead)},
    };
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
    const bool windowsForm = file.find('\\') != std::string_view::npos && file.find('/') == std::string_view::npos;
    if (windowsForm) return windowsDirectory(base) + std::string(file);
    if (base.empty() || file.starts_with('/')) return std::string(file);
    std::string directory(base);
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    if (directory.back() != '/') directory += '/';
    return directory + std::string(file);
}
