#pragma once
// The options form opened on an ini file, for the tests of its rules.

#include <optional>
#include <string>

#include "settings/Config.h"
#include "settings/ProgramOptionsForm.h"
#include "settings/Settings.h"
#include "tests/settings/TempDir.h"

// The form opened on the settings loaded from an ini file with this text.
struct OpenedForm {
    explicit OpenedForm(const std::string& iniText) : config(dir / "Kestavo.ini") {
        writeFile(config.iniPath(), iniText);
        loadSettings(settings, config);
        form.emplace(settings);
    }
    std::string file() const { return readFile(config.iniPath()); }

    TempDir dir;
    CConfig config;
    Settings settings;
    std::optional<ProgramOptionsForm> form;
};

inline constexpr const char* kAllKeysInOrder =
    "[SPEED]\n"
    "PlaySpeed:=7\n"
    "[GENERAL]\n"
    "AlwaysHint:=0\n"
    "MinimizeToTray:=1\n"
    "AlwaysOnTop:=0\n"
    "[AUTO-PLAY]\n"
    "AlwaysPlayAgain:=1\n"
    "PlayTime:=3\n"
    "[SOUND]\n"
    "PlaySoundOnStart2:=1\n"
    "SoundFile:=sounds/ding.wav\n"
    "[GAME]\n"
    "end_onseason=4\n"
    "PlanAhead:=0\n"
    "[BADGE]\n"
    "Seasons:=1\n"
    "Flowers:=0\n"
    "Avail:=1\n"
    "highlite:=1\n";
