/*
 * Builds the program options dialog and keeps its controls in step with a ProgramOptionsForm,
 * which owns the values and the rules that link them. toControls writes every value, the enabling
 * and the speed caption into the controls, and fromControls reads every control back. Handlers
 * that depend on a rule read the controls, apply the rule, then write them all back. OK reads,
 * saves through the form, and closes only when the save reports no failure. Controls are made and
 * laid out once in build, before the first toControls and before any handler is bound.
 */
#include "settings/wx/CProgramOptions.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/wx/SoundPlayer.h"

namespace {

// Pixel spacing between groups and between a row's controls; onOk also uses it to size the wrapped
// failure text.
constexpr int kGap = 6;
// Initial widths in pixels of the sound path field, the speed slider and the season box; the -1
// heights in build keep each control's default height.
constexpr int kSoundFileWidth = 240;
constexpr int kSliderWidth = 220;
constexpr int kSeasonWidth = 170;

// Turns UTF-8 list entries into a wx string array; passing data() with size() means the views need
// no terminating null.
template <std::size_t N>
wxArrayString listItems(const std::array<std::string_view, N>& items) {
    wxArrayString out;
    for (std::string_view item : items) out.Add(wxString::FromUTF8(item.data(), item.size()));
    return out;
}

// The form stores -1 for no choice; any negative index clears the selection rather than being
// passed on, so -1 and -5 both become wxNOT_FOUND.
void selectItem(wxItemContainerImmutable& list, std::int32_t index) {
    list.SetSelection(index >= 0 ? index : wxNOT_FOUND);
}

// Inverse of selectItem: no selection reads back as -1, so a list left without a choice
// round-trips unchanged.
std::int32_t selectedItem(const wxItemContainerImmutable& list) {
    const int index = list.GetSelection();
    return index == wxNOT_FOUND ? -1 : index;
}

}  // namespace

// build must run before toControls because it creates every control pointer that toControls
// dereferences. Handlers are bound last, so filling the controls runs none of them. onOk ends the
// dialog itself, and only after a successful save.
CProgramOptions::CProgramOptions(wxWindow* parent, Settings& settings, CConfig& config, const wxBitmap& playIcon,
                                 const wxBitmap& browseIcon, std::string programDirectory)
    : wxDialog(parent, wxID_ANY, "Program options"),
      form_(settings),
      config_(config),
      programDirectory_(std::move(programDirectory)) {
    build(playIcon, browseIcon);
    toControls();
    Bind(wxEVT_BUTTON, &CProgramOptions::onOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CProgramOptions::onDefault, this, kDefault);
    Bind(wxEVT_BUTTON, &CProgramOptions::onPlayButton, this, kPlayButton);
    Bind(wxEVT_BUTTON, &CProgramOptions::onBrowse, this, kBrowseButton);
    Bind(wxEVT_CHECKBOX, &CProgramOptions::onPlaySound, this, kPlaySound);
    Bind(wxEVT_CHECKBOX, &CProgramOptions::onAlwaysPlayAgain, this, kAlwaysPlayAgain);
    Bind(wxEVT_CHOICE, &CProgramOptions::onPlayTime, this, kPlayTime);
    Bind(wxEVT_SLIDER, &CProgramOptions::onSpeed, this, kSpeed);
}

// Each group's controls are parented to the static box of their wxStaticBoxSizer, as wx expects
// for boxed groups.
void CProgramOptions::build(const wxBitmap& playIcon, const wxBitmap& browseIcon) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* general = new wxStaticBoxSizer(wxVERTICAL, this, "General");
    wxWindow* box = general->GetStaticBox();
    alwaysOnTop_ = new wxCheckBox(box, kAlwaysOnTop, "Always on top");
    alwaysHint_ = new wxCheckBox(box, kAlwaysHint, "Always hint");
    minimizeToTray_ = new wxCheckBox(box, kMinimizeToTray, "Minimize to tray");
    for (wxWindow* w : {alwaysOnTop_, alwaysHint_, minimizeToTray_}) general->Add(w, 0, wxALL, 2);

    auto* autoPlay = new wxStaticBoxSizer(wxVERTICAL, this, "Auto play");
    box = autoPlay->GetStaticBox();
    alwaysPlayAgain_ = new wxCheckBox(box, kAlwaysPlayAgain, "Always play again");
    autoPlay->Add(alwaysPlayAgain_, 0, wxALL, 2);
    auto* timeRow = new wxBoxSizer(wxHORIZONTAL);
    timeRow->Add(new wxStaticText(box, wxID_ANY, "Play Time"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    // The play-time list and the season box take their items from the form, so list indices match
    // the form's playTime and endOnSeason values.
    playTime_ = new wxChoice(box, kPlayTime, wxDefaultPosition, wxDefaultSize, listItems(ProgramOptionsForm::kPlayTimeItems));
    timeRow->Add(playTime_, 1);
    autoPlay->Add(timeRow, 0, wxEXPAND | wxALL, 2);

    auto* firstRow = new wxBoxSizer(wxHORIZONTAL);
    firstRow->Add(general, 0, wxEXPAND | wxRIGHT, kGap);
    firstRow->Add(autoPlay, 1, wxEXPAND);
    top->Add(firstRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);

    auto* sound = new wxStaticBoxSizer(wxVERTICAL, this, "Sound");
    box = sound->GetStaticBox();
    playSound_ = new wxCheckBox(box, kPlaySound, "Play sound on startup");
    sound->Add(playSound_, 0, wxALL, 2);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    soundFile_ = new wxTextCtrl(box, kSoundFile, "", wxDefaultPosition, wxSize(kSoundFileWidth, -1));
    playButton_ = new wxBitmapButton(box, kPlayButton, playIcon);
    playButton_->SetToolTip("Play the sound");
    browseButton_ = new wxBitmapButton(box, kBrowseButton, browseIcon);
    browseButton_->SetToolTip("Choose a sound file");
    fileRow->Add(soundFile_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    fileRow->Add(playButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    fileRow->Add(browseButton_, 0, wxALIGN_CENTER_VERTICAL);
    sound->Add(fileRow, 0, wxEXPAND | wxALL, 2);
    top->Add(sound, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);

    // Kept in speedGroup_ so that toControls and onSpeed can relabel it with the form's speed
    // caption.
    speedGroup_ = new wxStaticBox(this, kSpeedGroup, "Play Speed");
    auto* speed = new wxStaticBoxSizer(speedGroup_, wxHORIZONTAL);
    // Starts at kDefaultPlaySpeed only until toControls writes the stored speed; the ends are
    // labelled fast on the left and slow on the right.
    speed_ = new wxSlider(speedGroup_, kSpeed, kDefaultPlaySpeed, kMinPlaySpeed,
                          kMaxPlaySpeed, wxDefaultPosition, wxSize(kSliderWidth, -1),
                          wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_BOTH);
    // One tick for each speed step across the range from minimum to maximum.
    speed_->SetTickFreq(1);
    speed->Add(new wxStaticText(speedGroup_, wxID_ANY, "fast"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    speed->Add(speed_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, kGap);
    speed->Add(new wxStaticText(speedGroup_, wxID_ANY, "slow"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(speed, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);

    auto* badge = new wxStaticBoxSizer(wxVERTICAL, this, "Badge");
    box = badge->GetStaticBox();
    badge->Add(new wxStaticText(box, wxID_ANY, "End game in a season"), 0, wxLEFT | wxRIGHT | wxTOP, 2);
    auto* seasonRow = new wxBoxSizer(wxHORIZONTAL);
    season_ = new wxComboBox(box, kSeason, "", wxDefaultPosition, wxSize(kSeasonWidth, -1),
                             listItems(ProgramOptionsForm::kSeasonItems), wxCB_DROPDOWN);
    matchSeasons_ = new wxCheckBox(box, kMatchSeasons, "Match Season tiles");
    matchFlowers_ = new wxCheckBox(box, kMatchFlowers, "Match Flower tiles");
    seasonRow->Add(season_, 0, wxALIGN_CENTER_VERTICAL);
    seasonRow->Add(matchSeasons_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    seasonRow->Add(matchFlowers_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    badge->Add(seasonRow, 0, wxALL, 2);
    top->Add(badge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);

    auto* extra = new wxStaticBoxSizer(wxVERTICAL, this, "extra options");
    box = extra->GetStaticBox();
    showHighlighted_ = new wxCheckBox(box, kShowHighlighted, "Show movable matches of highlighted tiles");
    showAllMatches_ = new wxCheckBox(box, kShowAllMatches, "Show all available matches");
    extra->Add(showHighlighted_, 0, wxALL, 2);
    extra->Add(showAllMatches_, 0, wxALL, 2);
    planAhead_ = new wxCheckBox(box, kPlanAhead, "Plan ahead (uses the holding slots)");
    extra->Add(planAhead_, 0, wxALL, 2);
    top->Add(extra, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);

    // The options that are kept but not offered.
    for (wxWindow* hidden : {matchSeasons_, matchFlowers_, showHighlighted_}) hidden->Hide();

    // Created hidden, so SetSizerAndFit sizes the dialog without it. The hidden option boxes above
    // still take part in toControls and fromControls, so their stored values pass through a save
    // unchanged.
    failure_ = new wxStaticText(this, wxID_ANY, "");
    failure_->SetForegroundColour(wxColour(176, 0, 0));
    failure_->Hide();
    top->Add(failure_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // OK is the default button, so Enter runs onOk. Cancel keeps wxID_CANCEL and has no handler in
    // this class, so it closes without fromControls or save.
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok);
    buttons->Add(new wxButton(this, kDefault, "Default"), 0, wxLEFT, kGap);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, kGap);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kGap);

    SetSizerAndFit(top);
    CentreOnParent();
}

// Writes every form value into the controls, hidden ones included, then sets the enabling and the
// speed caption from the form's rules. Text is set with ChangeValue, so no text-change event is
// raised.
void CProgramOptions::toControls() {
    const Settings& v = form_.values();
    alwaysOnTop_->SetValue(v.alwaysOnTop);
    alwaysHint_->SetValue(v.alwaysHint);
    minimizeToTray_->SetValue(v.minimizeToTray);
    alwaysPlayAgain_->SetValue(v.alwaysPlayAgain);
    selectItem(*playTime_, v.playTime);
    playSound_->SetValue(v.playSoundOnStart);
    soundFile_->ChangeValue(wxString::FromUTF8(v.soundFile));
    speed_->SetValue(v.playSpeed);
    selectItem(*season_, v.endOnSeason);
    // When no season is chosen, the box's text is emptied as well, so no leftover text shows.
    if (v.endOnSeason < 0) season_->ChangeValue("");
    matchSeasons_->SetValue(v.matchSeasons);
    matchFlowers_->SetValue(v.matchFlowers);
    showHighlighted_->SetValue(v.showHighlightedMatches);
    showAllMatches_->SetValue(v.showAllMatches);
    planAhead_->SetValue(v.planAhead);

    speedGroup_->SetLabel(form_.speedCaption());
    // The path field and both of its buttons share one enabled state taken from the form.
    for (wxWindow* w : {static_cast<wxWindow*>(soundFile_), static_cast<wxWindow*>(playButton_),
                        static_cast<wxWindow*>(browseButton_)}) {
        w->Enable(form_.soundControlsEnabled());
    }
    playTime_->Enable(form_.playTimeEnabled());
}

// Reads every control, hidden ones included, back into the form's values. Handlers call it before
// any step that ends in toControls, because toControls rewrites all controls from the form and
// would otherwise undo edits that were not read.
void CProgramOptions::fromControls() {
    Settings& v = form_.values();
    v.alwaysOnTop = alwaysOnTop_->GetValue();
    v.alwaysHint = alwaysHint_->GetValue();
    v.minimizeToTray = minimizeToTray_->GetValue();
    v.alwaysPlayAgain = alwaysPlayAgain_->GetValue();
    v.playTime = selectedItem(*playTime_);
    v.playSoundOnStart = playSound_->GetValue();
    v.soundFile = soundFile_->GetValue().utf8_string();
    v.playSpeed = speed_->GetValue();
    v.endOnSeason = selectedItem(*season_);
    v.matchSeasons = matchSeasons_->GetValue();
    v.matchFlowers = matchFlowers_->GetValue();
    v.showHighlightedMatches = showHighlighted_->GetValue();
    v.showAllMatches = showAllMatches_->GetValue();
    v.planAhead = planAhead_->GetValue();
}

// On success the dialog closes with wxID_OK; otherwise it stays open with the user's entries and
// shows the failure text the form returned.
void CProgramOptions::onOk(wxCommandEvent&) {
    fromControls();
    const std::optional<std::string> failure = form_.save(config_);
    if (!failure) {
        EndModal(wxID_OK);
        return;
    }
    failure_->SetLabel(wxString::FromUTF8(*failure));
    // Wraps to the client width less the kGap border on each side of the label. SetSizeHints then
    // grows the dialog so the text fits, and Layout places it.
    failure_->Wrap(GetClientSize().GetWidth() - 2 * kGap);
    failure_->Show();
    GetSizer()->SetSizeHints(this);
    Layout();
}

// No fromControls first: every value is replaced by the defaults, so the current entries do not
// matter.
void CProgramOptions::onDefault(wxCommandEvent&) {
    form_.restoreDefaults();
    toControls();
}

// The round trip lets toControls work out again, from the new check box state, whether the sound
// path and buttons are enabled.
void CProgramOptions::onPlaySound(wxCommandEvent&) {
    fromControls();
    toControls();
}

void CProgramOptions::onAlwaysPlayAgain(wxCommandEvent&) {
    // Read before fromControls overwrites it with the new box state, so the form's rule sees both
    // the old and the new value.
    const bool wasChecked = form_.values().alwaysPlayAgain;
    fromControls();
    form_.playAgainClicked(wasChecked);
    toControls();
}

// The form's rule for a new play-time choice runs between reading and rewriting the controls, so
// any values it changes show at once.
void CProgramOptions::onPlayTime(wxCommandEvent&) {
    fromControls();
    form_.playTimeSelected();
    toControls();
}

// Only the speed and its caption change; the other controls keep their entries without being read.
void CProgramOptions::onSpeed(wxCommandEvent&) {
    form_.values().playSpeed = speed_->GetValue();
    speedGroup_->SetLabel(form_.speedCaption());
}

// Reads the controls first so that a path typed but not yet saved is the one used. The form picks
// the path to play given programDirectory_, and nothing plays when it returns none.
void CProgramOptions::onPlayButton(wxCommandEvent&) {
    fromControls();
    if (const std::optional<std::string> path = form_.soundToPlay(programDirectory_)) playSoundFileAsync(*path);
}

void CProgramOptions::onBrowse(wxCommandEvent&) {
    // GTK's open dialog has no name field that filters, so "*.wav" becomes its first filter.
    wxFileDialog dialog(this, "Open", "", "", "Wave sounds (*.wav)|*.wav|All files (*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Cancelling the file dialog changes nothing.
    if (dialog.ShowModal() != wxID_OK) return;
    // The controls are read before the chosen path replaces the sound file, so toControls does not
    // undo other unsaved entries.
    fromControls();
    form_.values().soundFile = dialog.GetPath().utf8_string();
    toControls();
}
