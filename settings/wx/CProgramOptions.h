#pragma once
// The "Program options" dialog: every option of the settings record in check boxes, the
// play-time list, the sound group, the speed slider and the season box, bound to the rules of
// ProgramOptionsForm. OK saves and ends the dialog; a save the ini store refuses is explained in
// the dialog, which stays open with everything the user entered. Cancel writes nothing.

#include <string>

#include <wx/dialog.h>

#include "settings/Config.h"
#include "settings/ProgramOptionsForm.h"
#include "settings/Settings.h"

class wxBitmapButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxSlider;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CProgramOptions final : public wxDialog {
public:
    // Control identifiers.
    enum Id {
        kAlwaysOnTop = 1043,
        kAlwaysHint = 1044,
        kMinimizeToTray = 1263,
        kAlwaysPlayAgain = 1042,
        kPlayTime = 1041,
        kPlaySound = 1047,
        kSoundFile = 1040,
        kPlayButton = 1036,
        kBrowseButton = 1037,
        kSpeedGroup = 1001,
        kSpeed = 1045,
        kSeason = 1017,
        kMatchSeasons = 1012,
        kMatchFlowers = 1013,
        kShowHighlighted = 1014,
        kShowAllMatches = 1015,
        kPlanAhead = 1016,
        kDefault = 1161,
    };

    // Opens on `settings` (whose playSpeed is corrected when out of range); OK writes through
    // `config`. The icons are the play and browse buttons' pictures; a relative sound file is
    // played from `programDirectory`.
    CProgramOptions(wxWindow* parent, Settings& settings, CConfig& config, const wxBitmap& playIcon,
                    const wxBitmap& browseIcon, std::string programDirectory);

    const ProgramOptionsForm& form() const { return form_; }

private:
    void build(const wxBitmap& playIcon, const wxBitmap& browseIcon);
    // Data exchange: the form's values into the controls (with their enabling and the speed
    // caption), and the controls into the form's values.
    void toControls();
    void fromControls();

    void onOk(wxCommandEvent& event);
    void onDefault(wxCommandEvent& event);
    void onPlaySound(wxCommandEvent& event);
    void onAlwaysPlayAgain(wxCommandEvent& event);
    void onPlayTime(wxCommandEvent& event);
    void onSpeed(wxCommandEvent& event);
    void onPlayButton(wxCommandEvent& event);
    void onBrowse(wxCommandEvent& event);

    ProgramOptionsForm form_;
    CConfig& config_;
    std::string programDirectory_;

    wxCheckBox* alwaysOnTop_ = nullptr;
    wxCheckBox* alwaysHint_ = nullptr;
    wxCheckBox* minimizeToTray_ = nullptr;
    wxCheckBox* alwaysPlayAgain_ = nullptr;
    wxChoice* playTime_ = nullptr;
    wxCheckBox* playSound_ = nullptr;
    wxTextCtrl* soundFile_ = nullptr;
    wxBitmapButton* playButton_ = nullptr;
    wxBitmapButton* browseButton_ = nullptr;
    wxStaticBox* speedGroup_ = nullptr;
    wxSlider* speed_ = nullptr;
    wxComboBox* season_ = nullptr;
    wxCheckBox* matchSeasons_ = nullptr;
    wxCheckBox* matchFlowers_ = nullptr;
    wxCheckBox* showHighlighted_ = nullptr;
    wxCheckBox* showAllMatches_ = nullptr;
    wxCheckBox* planAhead_ = nullptr;
    wxStaticText* failure_ = nullptr;
};
