#pragma once
// The user's options and their ini keys.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/Config.h"

inline constexpr std::string_view kDefaultSoundFile = "Kestavo.wav";

// The play speed runs from 1 (fast) to 10 (slow); each step adds kPlaySpeedStepMs to AutoPlay's
// step period and to the wait after each of its actions.
inline constexpr std::int32_t kMinPlaySpeed = 1;
inline constexpr std::int32_t kMaxPlaySpeed = 10;
inline constexpr std::int32_t kDefaultPlaySpeed = 2;
inline constexpr std::uint32_t kPlaySpeedStepMs = 301;
// The play time that sets no limit; the ones below it are limits.
inline constexpr std::int32_t kPlayTimeNeverStop = 6;

// The options with their initial values, which are also the values of keys missing from the ini
// file: the thirteen of the options dialog, then the plan-ahead mode.
struct Settings {
    std::int32_t playSpeed = kDefaultPlaySpeed;
    bool alwaysHint = true;
    bool minimizeToTray = false;
    bool alwaysOnTop = true;
    bool alwaysPlayAgain = true;
    std::int32_t playTime = kPlayTimeNeverStop;  // 0..5 = 1, 2, 4, 8, 16, 24 hours
    bool playSoundOnStart = false;
    std::string soundFile{kDefaultSoundFile};
    std::int32_t endOnSeason = 0;       // 0 none, 1 Spring, 2 Winter, 3 Autumn, 4 Summer
    bool matchSeasons = false;
    bool matchFlowers = false;
    bool showAllMatches = false;
    bool showHighlightedMatches = false;
    bool planAhead = false;             // the engine plans ahead with the holding slots

    friend bool operator==(const Settings&, const Settings&) = default;
};

// One ini key: its section, its name and the field that holds its value. A boolean is stored as
// an integer, 0 for false; a missing key gives the field's initial value in Settings.
struct SettingsKey {
    std::string_view section;
    std::string_view key;
    std::variant<std::int32_t Settings::*, bool Settings::*, std::string Settings::*> field;
};

// Every key in the order it is saved: the thirteen of the options dialog (SPEED, GENERAL,
// AUTO-PLAY, SOUND, GAME, BADGE), then "PlanAhead:" in GAME.
inline constexpr std::array<SettingsKey, 14> kSettingsKeys{{
    {"SPEED", "PlaySpeed:", &Settings::playSpeed},
    {"GENERAL", "AlwaysHint:", &Settings::alwaysHint},
    {"GENERAL", "MinimizeToTray:", &Settings::minimizeToTray},
    {"GENERAL", "AlwaysOnTop:", &Settings::alwaysOnTop},
    {"AUTO-PLAY", "AlwaysPlayAgain:", &Settings::alwaysPlayAgain},
    {"AUTO-PLAY", "PlayTime:", &Settings::playTime},
    {"SOUND", "PlaySoundOnStart2:", &Settings::playSoundOnStart},
    {"SOUND", "SoundFile:", &Settings::soundFile},
    {"GAME", "end_onseason", &Settings::endOnSeason},
    {"BADGE", "Seasons:", &Settings::matchSeasons},
    {"BADGE", "Flowers:", &Settings::matchFlowers},
    {"BADGE", "Avail:", &Settings::showAllMatches},
    {"BADGE", "highlite:", &Settings::showHighlightedMatches},
    {"GAME", "PlanAhead:", &Settings::planAhead},
}};

// Fills every field from the ini file (missing keys take their defaults), then corrects
// playSpeed outside 1..10 to 2 and turns alwaysPlayAgain on when playTime is a limit (below 6).
// No other value is corrected.
void loadSettings(Settings& settings, const CConfig& config);
void loadSettings(Settings& settings);  // the ini file of CConfig()

// The keys of kSettingsKeys in their order with their values. Booleans become 0 or 1 and integers
// decimal text, written as given: the options dialog passes -1 for a list without a selection.
std::vector<IniEntry> settingsEntries(const Settings& values);

// Writes settingsEntries(values) with one replacement of the ini file. False when nothing
// was written; the caller may ignore it, as a failed save changes nothing.
bool saveSettings(const Settings& values, CConfig& config);
bool saveSettings(const Settings& values);  // the ini file of CConfig()

// Full path of a file named relative to the program's directory base. The file name's form
// alone decides, since a Linux directory may hold a backslash in its name:
// - a file with a drive ("D:...") is returned unchanged;
// - a file with a backslash and no forward slash is in Windows form: forward slashes of base
//   become backslashes, a backslash is appended, runs of backslashes collapse to one and the
//   file follows: ("C:\Games\Tool", "sounds\x.wav") gives "C:\Games\Tool\sounds\x.wav";
// - any other file is in Linux form, a backslash in it being part of a name: an absolute one is
//   returned unchanged, a relative one is appended to base with one '/' between them; with an
//   empty base the file is returned as is.
std::string resolveProgramPath(std::string_view base, std::string_view file);
