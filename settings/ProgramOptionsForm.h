#pragma once
// The rules of the "Program options" dialog without its window: the values of its controls,
// which controls are enabled, the speed caption, what its check boxes, lists and buttons do, and
// the save on OK. The dialog copies its controls into values() before a handler runs and back
// afterwards (the data exchange of a dialog framework).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/Config.h"
#include "settings/Settings.h"

class ProgramOptionsForm {
public:
    static constexpr std::array<std::string_view, 7> kPlayTimeItems{
        "1 hour", "2 hour", "4 hour", "8 hour", "16 hour", "24 hour", "Never Stop"};
    static constexpr std::array<std::string_view, 5> kSeasonItems{"None", "Spring", "Winter", "Autumn", "Summer"};

    // Opening the dialog: a playSpeed outside 1..10 is corrected to 2 in `settings` itself, then
    // every value is copied; a play time or season outside its list selects nothing.
    explicit ProgramOptionsForm(Settings& settings);

    // What the dialog's controls hold: playSpeed is the slider position, playTime and endOnSeason
    // are indices into kPlayTimeItems and kSeasonItems, -1 while nothing is selected. The hidden
    // check boxes (matchSeasons, matchFlowers, showHighlightedMatches, showAllMatches, planAhead)
    // are kept and written back, never shown.
    Settings& values() { return values_; }
    const Settings& values() const { return values_; }

    // The sound file edit and its play and browse buttons.
    bool soundControlsEnabled() const { return values_.playSoundOnStart; }
    bool playTimeEnabled() const { return values_.alwaysPlayAgain; }
    // The caption of the speed group: "Play Speed", eight spaces, the slider position, two spaces.
    std::string speedCaption() const;

    // "Always play again" was clicked; `wasChecked` is its value before the click. Unchecking it
    // selects "Never Stop": a play time is chosen only together with playing again.
    void playAgainClicked(bool wasChecked);
    // A play time was chosen in the list: "Always play again" becomes checked.
    void playTimeSelected();
    // "Default": the initial values of the settings record. Nothing is written until OK.
    void restoreDefaults();
    // The play button's file: the sound file resolved against the program's directory, nothing
    // for an empty name.
    std::optional<std::string> soundToPlay(std::string_view programDirectory) const;

    // OK: writes the thirteen keys in their order, then "PlanAhead:" (check boxes 0 or 1, list
    // indices as they are, -1 for no selection) with one replacement of the ini file. Nothing when they were written;
    // otherwise nothing was written, and the text tells the user why and what to do.
    std::optional<std::string> save(CConfig& config) const;

private:
    Settings values_;
};
