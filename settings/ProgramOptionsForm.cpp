/*
 * Turns the stored settings into the values the dialog's controls show, applies the dialog's click
 * rules to them and saves them on OK. The constructor corrects the speed in the caller's record
 * and maps a play time or season outside its list to -1. After that, the handlers change only
 * values_. save() checks the sound name and the ini path before writing, and after a failed write
 * reads the file's state again to explain the failure.
 */
#include "settings/ProgramOptionsForm.h"

#include "settings/SettingsFileNotice.h"

namespace {

// A negative index or one past the list gives -1: with the 7 play-time items, 7 or -3 gives -1 and
// 6 stays 6.
std::int32_t listIndex(std::int32_t value, std::size_t items) {
    return value >= 0 && static_cast<std::size_t>(value) < items ? value : -1;
}

// The settings as the dialog's controls show them: a play time or season outside its list
// selects nothing.
Settings valuesOf(Settings s) {
    s.playTime = listIndex(s.playTime, ProgramOptionsForm::kPlayTimeItems.size());
    s.endOnSeason = listIndex(s.endOnSeason, ProgramOptionsForm::kSeasonItems.size());
    return s;
}

}  // namespace

ProgramOptionsForm::ProgramOptionsForm(Settings& settings) {
    // The correction goes into the caller's record as well, so the caller keeps the speed that the
    // slider shows.
    if (settings.playSpeed < kMinPlaySpeed || settings.playSpeed > kMaxPlaySpeed) settings.playSpeed = kDefaultPlaySpeed;
    values_ = valuesOf(settings);
}

std::string ProgramOptionsForm::speedCaption() const {
    return "Play Speed        " + std::to_string(values_.playSpeed) + "  ";
}

void ProgramOptionsForm::playAgainClicked(bool wasChecked) {
    // Only an uncheck (checked before the click, unchecked now) changes the list; checking the box
    // leaves the play time as it was.
    if (wasChecked && !values_.alwaysPlayAgain) values_.playTime = kPlayTimeNeverStop;
}

void ProgramOptionsForm::playTimeSelected() { values_.alwaysPlayAgain = true; }

void ProgramOptionsForm::restoreDefaults() { values_ = valuesOf(Settings{}); }

std::optional<std::string> ProgramOptionsForm::soundToPlay(std::string_view programDirectory) const {
    if (values_.soundFile.empty()) return std::nullopt;
    return resolveProgramPath(programDirectory, values_.soundFile);
}

std::optional<std::string> ProgramOptionsForm::save(CConfig& config) const {
    // This is checked first because a line break or NUL would make the ini store refuse the whole
    // write.
    if (!IniDocument::storableValue(values_.soundFile)) {
        return "The sound file name contains a line break, which the settings file cannot hold. "
               "Choose a file whose name has none.";
    }
    if (config.iniPath().empty()) {
        return "The program's folder is unknown, so there is no settings file to save the options to.";
    }
    if (saveSettings(values_, config)) return std::nullopt;

    const std::string path = config.iniPath().string();
    // The write failed. Reading the file again tells a folder, an unreadable file or an oversized
    // file apart from a folder or file that merely cannot be written.
    if (const auto reason = unusableSettingsFileReason(readIniFile(config.iniPath()).state)) {
        return "The settings file " + path + " " + *reason + ", so it was left as it is. "
               "Check the file, then press OK again.";
    }
    return "The options could not be saved to " + path + ". Check that its folder can be written "
           "and that the file is not read-only, then press OK again.";
}
