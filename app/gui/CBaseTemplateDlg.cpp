/*
 * Implements the main skinned window, which owns the game screen, solver engine, board display and
 * control cycle and joins them through ports; the window itself serves as several of them. Input
 * arrives as button, menu, tray and timer events. Each event that drives the cycle goes through
 * runCycle, which counts nesting, so a close that arrives while an operation waits inside the
 * event loop defers Destroy until the outermost operation returns. The main tick also runs command
 * housekeeping and moves the window off the game's play area. endWindow stops AutoPlay, marks
 * closing, stops timers and informs the commands before destroying.
 */
#include "app/gui/CBaseTemplateDlg.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <chrono>

#include "app/WindowPlacement.h"
#include "app/gui/CAboutDlg.h"
#include "app/gui/MainMenus.h"
#include "app/gui/NativeWindow.h"
#include "app/gui/TrayIcon.h"
#include "imaging/BitmapOps.h"
#include "recognition/GameAreaLocator.h"
#include "recognition/GameVisibility.h"
#include "settings/wx/CProgramOptions.h"
#include "ui/wx/SoundPlayer.h"
#include "ui/wx/WxPictures.h"

namespace {

// Steady-clock milliseconds cut to 32 bits, the width the tray press handler takes; the value
// wraps after about 49.7 days.
std::uint32_t millisecondsNow() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

// The control cycle's view of the window: the text slots, the AutoPlay look and the board
// display.
class CBaseTemplateDlg::View final : public CycleView {
public:
    explicit View(CBaseTemplateDlg& window) : window_(window) {}

    void setScreenState(const std::string& state) override {
        window_.display_.setScreenState(state);
        repaintDisplay();
    }
    void setActions(const ActionList& actions) override {
        window_.display_.setActions(actions);
        repaintDisplay();
    }
    void setText(int slot, const std::string& text) override {
        // While a notice's deadline has not passed, the cycle's status texts are dropped so the
        // notice stays readable. Other slots are always written.
        if (slot == kStatusSlot && std::chrono::steady_clock::now() < window_.noticeUntil_) return;
        window_.setText(slot, text, true);
    }
    void setAutoPlayLook(bool autoPlayOn) override { window_.setAutoPlayLook(autoPlayOn); }
    // True only when the point lies on the AutoPlay button and the top-level window under it is
    // this one. A window covering the button therefore does not count.
    bool isAutoPlayButtonAt(Point screenPoint) override {
        const wxRect button = window_.button(skin::kAutoPlayButton).GetScreenRect();
        if (!button.Contains(screenPoint.x, screenPoint.y)) return false;
        const WindowHandle under = window_.desktop_.windowFromPoint(screenPoint);
        return TopLevelWindow(window_.desktop_, under) == window_.ownWindow();
    }

private:
    void repaintDisplay() {
        // displayControl_ stays null until attachDisplay creates it, and a collapsed window hides
        // it, so neither case is repainted.
        if (window_.displayControl_ != nullptr && window_.displayControl_->IsShown()) {
            window_.displayControl_->requestRepaint();
        }
    }

    CBaseTemplateDlg& window_;
};

CBaseTemplateDlg::CBaseTemplateDlg(X11Desktop& desktop)
    : CSkinDialog(skin::kWindowTitle, skin::kSkinPicture),
      desktop_(desktop),
      engine_(),
      screen_(GameScreen::Platform{desktop, desktop, clock_, *this, random_}, engine_, settings_),
      displaySources_(screen_, engine_, settings_),
      display_(displaySources_, LoadResourceBitmap(skin::kSkinPicture).value_or(PixelBitmap()),
               {skin::kDisplayRect.left, skin::kDisplayRect.top}),
      gamePort_(screen_),
      solverPort_(engine_),
      view_(std::make_unique<View>(*this)),
      desktopPort_(desktop, [this] { return help_.bugReportOpen(); }),
      cycleSettings_(settings_),
      cycle_(ControlCycle::Ports{*this, gamePort_, solverPort_, *view_, desktopPort_, cycleClock_, cycleSettings_}),
      autoPlayState_(cycle_),
      help_(this, HelpFunctionsWx::Sources{[this](WindowHandle game) { return bugReportFacts(game); },
                                           [this](WindowHandle game) { return screen_.imaging().captureWindow(game); }}),
      commands_(*this, help_, *this, settings_, config_) {
    // Handed over after construction, since the AutoPlay state is itself built from cycle_.
    screen_.setAutoPlayState(&autoPlayState_);
    // The menu bar sits above the client area, which keeps the skin's size.
    SetMenuBar(createMainMenuBar());
    setFixedSize(wxSize(skin::kSkinWidth, skin::kSkinHeight));
    Bind(wxEVT_BUTTON, &CBaseTemplateDlg::onButton, this);
    Bind(wxEVT_MENU, &CBaseTemplateDlg::onMenu, this);
    Bind(wxEVT_ICONIZE, &CBaseTemplateDlg::onIconize, this);
    Bind(wxEVT_CHAR_HOOK, &CBaseTemplateDlg::onCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CBaseTemplateDlg::onClose, this);
    // One handler serves every timer; onTimer tells them apart by id.
    Bind(wxEVT_TIMER, &CBaseTemplateDlg::onTimer, this);
}

CBaseTemplateDlg::~CBaseTemplateDlg() {
    // No timer may fire into the cycle while its parts are destroyed.
    stopTimers();
    // tray_ exists only once publishMainWindow has run.
    if (tray_) tray_->RemoveIcon();
}

void CBaseTemplateDlg::initDialog() {
    runMainWindowStartup(*this, StartupContext{settings_, config_, cycle_, settingsFolder()});
}

void CBaseTemplateDlg::showStatusNotice(const std::string& text, int seconds) {
    setText(kStatusSlot, text, true);
    // A notice shown for 10 seconds holds the status slot against the cycle's texts for that long.
    // A later notice replaces the deadline.
    noticeUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// A sound file named without a folder is looked up beside the ini file.
std::string CBaseTemplateDlg::settingsFolder() const { return config_.iniPath().parent_path().string(); }

void CBaseTemplateDlg::setAutoPlayLook(bool running) { CSkinDialog::setAutoPlayLook(running); }

// ---- start-up ----

void CBaseTemplateDlg::initSkin() { CSkinDialog::initSkin(); }

void CBaseTemplateDlg::setWindowIcon() { SetIcon(pictureIcon(skin::kAppIcon)); }

void CBaseTemplateDlg::attachDisplay() { displayControl_ = new DisplayControl(this, display_, skin::kDisplayRect); }

void CBaseTemplateDlg::loadDialogIcons() {
    playIcon_ = pictureIconBitmap(skin::kPlayIcon);
    browseIcon_ = pictureIconBitmap(skin::kBrowseIcon);
}

void CBaseTemplateDlg::seedRandom(std::uint32_t seed) { random_.seed(seed); }

void CBaseTemplateDlg::makeForeground() { desktop_.setForegroundWindow(ownWindow()); }

void CBaseTemplateDlg::setTopmost(bool topmost) {
    const long style = GetWindowStyleFlag();
    // Adds or removes only the stay-on-top bit, leaving the other style bits as they are.
    SetWindowStyleFlag(topmost ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
}

void CBaseTemplateDlg::playSoundAsync(const std::string& path) { playSoundFileAsync(path); }

void CBaseTemplateDlg::publishMainWindow() {
    screen_.windowFinder().setOwnMainWindow(ownWindow());
    tray_ = std::make_unique<TrayIcon>(
        [this](int id) { runCycle([&] { commands_.onCommand(id); }); },
        [this] {
            // A tray press passes the current tick and the system double-click interval in
            // milliseconds.
            commands_.onTrayIconPressed(millisecondsNow(),
                                        static_cast<std::uint32_t>(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC)));
        });
}

void CBaseTemplateDlg::placeButton(int id, Point topLeft, skin::Size size) {
    CBitmapBtn& b = button(id);
    b.SetSize(topLeft.x, topLeft.y, size.width, size.height);
    // Repaints without erasing the background first.
    b.Refresh(false);
}

std::int32_t CBaseTemplateDlg::screenDpiSum() { return desktop_.dpiSum(); }

void CBaseTemplateDlg::scaleWindow(double scale) {
    setScale(scale);
    const Region rect = skin::scaledRegion(skin::kDisplayRect, scale);
    // The display's background offset and the control's bounds both follow the scaled display
    // rectangle, so the board stays aligned with the skin.
    display_.setBackground(skinPicture(), {rect.left, rect.top});
    displayControl_->SetSize(rect.left, rect.top, rect.width(), rect.height());
    displayControl_->Refresh(false);
    setFixedSize(wxSize(skin::scaled(skin::kSkinWidth, scale), skin::scaled(skin::kSkinHeight, scale)));
}

void CBaseTemplateDlg::setFixedSize(wxSize clientSize) {
    // The window has a fixed size: equal minimum and maximum tell the window manager so (no
    // maximise, no resizing), and are lifted while the program itself changes the size.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetClientSize(clientSize);
    // GetSize is the outer size that SetClientSize produced, so the hints fix the whole window.
    SetSizeHints(GetSize(), GetSize());
}

std::int64_t CBaseTemplateDlg::calendarSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WindowHandle CBaseTemplateDlg::ownWindow() const { return nativeX11Window(GetHandle()); }

// ---- commands ----

bool CBaseTemplateDlg::showOptionsDialog() {
    CProgramOptions dialog(this, settings_, config_, playIcon_, browseIcon_, settingsFolder());
    return dialog.ShowModal() == wxID_OK;
}

void CBaseTemplateDlg::showAboutBox() {
    CAboutDlg about(this);
    about.ShowModal();
}

void CBaseTemplateDlg::openPage(const std::string& address) { ::openPage(address); }

void CBaseTemplateDlg::setText(int slot, const std::string& text) { CSkinDialog::setText(slot, text, true); }

void CBaseTemplateDlg::closeWindow() { endWindow(); }

GameAreaFacts CBaseTemplateDlg::gameArea() {
    return {screen_.gameWindow(), screen_.gameAreaVariant(), screen_.gameAreaOrigin()};
}

BugReportFacts CBaseTemplateDlg::bugReportFacts(WindowHandle gameWindow) {
    BugReportFacts facts;
    facts.program = skin::kWindowTitle;
    facts.localTime = wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S").utf8_string();
    facts.gameWindow = gameWindow;
    // The title is looked up only for a known window; with kNoWindow it keeps its default.
    if (gameWindow != kNoWindow) facts.gameWindowTitle = desktop_.windowTitle(gameWindow);
    facts.gameAreaVariant = screen_.gameAreaVariant();
    facts.gameAreaOrigin = screen_.gameAreaOrigin();
    facts.screenState = screen_.screenState();
    // Copies every text slot, so the report shows what the window shows.
    for (int slot = 0; slot < skin::kTextSlotCount; ++slot) facts.texts[static_cast<std::size_t>(slot)] = text(slot);
    facts.settings = settings_;
    return facts;
}

bool CBaseTemplateDlg::trayAvailable() { return wxTaskBarIcon::IsAvailable(); }

void CBaseTemplateDlg::hideWindow() { Hide(); }

void CBaseTemplateDlg::restoreWindow() {
    // Hidden while minimised, the window would be shown minimised again: not minimised first.
    Iconize(false);
    Show();
}

void CBaseTemplateDlg::addTrayIcon() { tray_->SetIcon(pictureIcon(skin::kAppIcon), skin::kProgramName); }

void CBaseTemplateDlg::removeTrayIcon() { tray_->RemoveIcon(); }

// ---- timers and events ----

void CBaseTemplateDlg::setTimer(int id, std::uint32_t periodMs) {
    // Once closing, no timer is started or restarted.
    if (closing_) return;
    // operator[] makes an empty entry for a new id. The timer is created once and reused, so a
    // second call for an id only restarts it with the new period.
    std::unique_ptr<wxTimer>& timer = timers_[id];
    if (!timer) timer = std::make_unique<wxTimer>(this, id);
    // A zero period becomes 1 ms, so setTimer(id, 0) fires about every millisecond.
    timer->Start(static_cast<int>(periodMs == 0 ? 1 : periodMs), wxTIMER_CONTINUOUS);
}

void CBaseTemplateDlg::killTimer(int id) {
    const auto it = timers_.find(id);
    // An unknown id is ignored. A stopped timer stays in the map for reuse.
    if (it != timers_.end()) it->second->Stop();
}

void CBaseTemplateDlg::stopTimers() {
    for (auto& [id, timer] : timers_) timer->Stop();
}

void CBaseTemplateDlg::pumpPending() {
    // Handles pending events now if a loop is running. Handlers run here can re-enter runCycle,
    // which is what cycleDepth_ counts.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->Yield(true);
}

template <typename Operation>
void CBaseTemplateDlg::runCycle(Operation operation) {
    // Nothing new starts once the window is closing.
    if (closing_) return;
    ++cycleDepth_;
    operation();
    --cycleDepth_;
    // Only the outermost operation destroys. A close during an operation nested at depth 2 takes
    // effect when the depth falls back to 0.
    if (closing_ && cycleDepth_ == 0) Destroy();
}

void CBaseTemplateDlg::onTimer(wxTimerEvent& event) {
    const int id = event.GetId();
    // The tray-hide timer goes straight to the commands and never reaches the cycle.
    if (id == kTrayHideTimer) {
        commands_.onTrayHideTimer();
        return;
    }
    runCycle([&] { cycle_.onTimer(id); });
    // After the cycle has handled it, the main tick also drives command housekeeping and the
    // off-game check.
    if (id == kMainTickTimer) {
        commands_.onTick();
        keepOffGame();
    }
}

void CBaseTemplateDlg::onButton(wxCommandEvent& event) {
    switch (event.GetId()) {
        case skin::kAutoPlayButton: runCycle([&] { cycle_.toggleAutoPlay(); }); break;
        case skin::kShowHintButton: runCycle([&] { cycle_.showHint(); }); break;
        case skin::kPlayHintButton: runCycle([&] { cycle_.playHint(); }); break;
        // Collapsing only changes the layout, so it bypasses the cycle.
        case skin::kCollapseButton: toggleCollapse(); break;
        default: event.Skip(); break;
    }
}

void CBaseTemplateDlg::onMenu(wxCommandEvent& event) {
    // Menu item ids are mapped to command ids. A command the commands do not handle is skipped on
    // to wxWidgets' default handling.
    const int id = commandOfMenuItem(event.GetId());
    runCycle([&] {
        if (!commands_.onCommand(id)) event.Skip();
    });
}

void CBaseTemplateDlg::onIconize(wxIconizeEvent& event) {
    // Skipped so that the default minimise handling still runs.
    if (event.IsIconized()) commands_.onMinimized();
    event.Skip();
}

// Reads the current layout, lets skin::toggleCollapse compute the other one with the collapse
// offset scaled to the window, then applies the button places, the display's visibility, the size
// and the button states.
void CBaseTemplateDlg::toggleCollapse() {
    skin::CollapseState now;
    now.expanded = expanded();
    for (skin::ButtonPlace& place : now.buttons) {
        const wxPoint at = button(place.id).GetPosition();
        place.topLeft = {at.x, at.y};
    }
    const wxSize client = GetClientSize();
    now.client = {client.GetWidth(), client.GetHeight()};
    const std::int32_t offset = skin::scaled(skin::kCollapseOffset, scale());
    const skin::CollapseState next = skin::toggleCollapse(now, offset);

    setCollapseOffset(offset);
    displayControl_->Show(next.expanded);
    for (const skin::ButtonPlace& place : next.buttons) {
        CBitmapBtn& b = button(place.id);
        b.Move(place.topLeft.x, place.topLeft.y);
        b.Refresh(false);
    }
    setFixedSize(wxSize(next.client.width, next.client.height));
    // Show Hint's state depends on both AutoPlay and the new expansion.
    button(skin::kShowHintButton).Enable(skin::showHintEnabled(cycle_.autoPlayOn(), next.expanded));
    button(skin::kCollapseButton).SetLabel(skin::collapseCaption(next.expanded));
    setExpanded(next.expanded);
    setCollapseLook(next.expanded);
}

void CBaseTemplateDlg::keepOffGame() {
    // Only the game's own screens have a play area; the site's pages around it have none.
    const std::int32_t variant = screen_.gameAreaVariant();
    if (closing_ || !IsShown() || IsIconized() || !screen_.hasGameArea() ||
        (variant != area::kVariantBoard && variant != area::kVariantDimmed)) {
        return;
    }
    // Never while a button is held: the user may be dragging this window.
    if (desktop_.isPhysicalButtonDown(MouseButton::Left) || desktop_.isPhysicalButtonDown(MouseButton::Right)) return;
    const std::optional<ScreenRect> gameRect = desktop_.windowRect(screen_.gameWindow());
    const std::optional<ScreenRect> ownRect = desktop_.windowRect(ownWindow());
    // Either rectangle being unavailable skips this tick's check.
    if (!gameRect || !ownRect) return;
    // The play area is given relative to the game area origin in the window's snapshot. The game
    // window's rectangle turns it into screen pixels.
    const Region playOnScreen = snapshotToScreen(playArea(screen_.gameAreaOrigin()), *gameRect);
    const Region window = pixelsOf(*ownRect);
    if (!regionsOverlap(window, playOnScreen)) return;
    const wxRect work = wxGetClientDisplayRect();
    const std::optional<Point> place =
        placeOffGame(window, playOnScreen, {work.GetLeft(), work.GetTop(), work.GetRight(), work.GetBottom()});
    if (!place) {
        // Held until the next check, so that it stands while the window covers the game.
        showStatusNotice(kMoveOffGameStatus, 1);
        return;
    }
    const wxPoint at = GetPosition();
    // place is for the outer rectangle, while Move takes the wx position, so only the difference
    // is applied. With outer left 100, wx x 104 and place x 500, the window moves to x 504.
    Move(at.x + place->x - ownRect->left, at.y + place->y - ownRect->top);
}

void CBaseTemplateDlg::onCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        // Escape closes the whole program, not just a dialog.
        endWindow();
        return;
    }
    event.Skip();
}

// The close is never vetoed; every path goes through endWindow.
void CBaseTemplateDlg::onClose(wxCloseEvent&) { endWindow(); }

void CBaseTemplateDlg::endWindow() {
    if (closing_) return;
    // AutoPlay ends first: a close during the clicks' waits plays nothing more of the list.
    if (cycle_.autoPlayOn()) cycle_.toggleAutoPlay();
    // Set after AutoPlay stops, so timers it sets are still stopped just below. From here on
    // setTimer and runCycle do nothing.
    closing_ = true;
    stopTimers();
    // The commands are told before the window is destroyed.
    commands_.onClose();
    // A close that arrives while a cycle operation waits inside the event loop (the action
    // player's pauses) takes effect when that operation has returned.
    if (cycleDepth_ == 0) Destroy();
}
