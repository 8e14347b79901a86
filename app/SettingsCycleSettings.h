#pragma once
// The settings record seen through the cycle's CycleSettings. Reads always see the record's
// current values (a reload after the options dialog applies from the next use); the
// play-time limit's change of alwaysPlayAgain goes into the record and is not saved.

#include "app/CycleInterfaces.h"
#include "settings/Settings.h"

class SettingsCycleSettings : public CycleSettings {
public:
    explicit SettingsCycleSettings(Settings& settings) : settings_(settings) {}

    std::int32_t playSpeed() const override { return settings_.playSpeed; }
    std::int32_t playTime() const override { return settings_.playTime; }
    bool alwaysPlayAgain() const override { return settings_.alwaysPlayAgain; }
    void setAlwaysPlayAgain(bool value) override { settings_.alwaysPlayAgain = value; }
    bool alwaysHint() const override { return settings_.alwaysHint; }
    bool showAllMatches() const override { return settings_.showAllMatches; }
    bool showHighlightedMatches() const override { return settings_.showHighlightedMatches; }

private:
    Settings& settings_;
};
