/*
 * Runs the menu and tray commands through CommandHost and HelpFunctions. It also keeps the tray
 * state in trayIconShown_ and lastTrayPress_. onMinimized arms the hide timer, and onTrayHideTimer
 * hides the window and shows the icon. A double press, Restore, or a tray that has vanished brings
 * the window back.
 */
#include "app/MainCommands.h"

#include <cstdio>

#include "app/SiteAddresses.h"

MainCommands::MainCommands(CommandHost& host, HelpFunctions& help, TimerService& timers, Settings& settings,
                           const CConfig& config)
    : host_(host), help_(help), timers_(timers), settings_(settings), config_(config) {}

bool MainCommands::onCommand(int id) {
    switch (id) {
        case kCmdProgramOptions:
        // Both option commands share one path.
        case kCmdTrayOptions: optionsCommand(); return true;
        case kCmdRequestFeature: help_.requestAFeature(); return true;
        case kCmdGamePage: host_.openPage(site::gamePageAddress()); return true;
        case kCmdAbout: host_.showAboutBox(); return true;
        case kCmdWebsite: help_.forum(); return true;
        case kCmdInstructions: help_.helpFile(); return true;
        case kCmdBugReport: bugReport(); return true;
        case kCmdTrayRestore: restoreFromTray(); return true;
        case kCmdExit: host_.closeWindow(); return true;
        default: return false;
    }
}

void MainCommands::optionsCommand() {
    if (!host_.showOptionsDialog()) return;  // Cancel changes nothing
    // Reload only after OK, so the record matches the ini file the dialog wrote; the topmost state
    // is then reapplied from it.
    loadSettings(settings_, config_);
    host_.setTopmost(settings_.alwaysOnTop);
}

void MainCommands::bugReport() {
    const GameAreaFacts game = host_.gameArea();
    // Variant 0 means no game area was ever located, so no note is written. Variant 2 at (100,50)
    // gives "Screen: 2:100,50".
    if (game.variant != 0) {
        char note[64];
        std::snprintf(note, sizeof note, "Screen: %d:%d,%d", game.variant, game.origin.x, game.origin.y);
        host_.setText(kBugReportSlot, note);
    }
    help_.bugReport(kBugReportRequest, game.window);
    // help_.bugReport returns only after the window closes, so the note is cleared afterwards.
    host_.setText(kBugReportSlot, " ");
}

void MainCommands::onMinimized() {
    if (settings_.minimizeToTray) timers_.setTimer(kTrayHideTimer, kTrayHideDelayMs);
}

void MainCommands::onTrayHideTimer() {
    // Killed first so the timer acts once per minimise.
    timers_.killTimer(kTrayHideTimer);
    if (!host_.trayAvailable()) return;
    host_.hideWindow();
    host_.addTrayIcon();
    trayIconShown_ = true;
    // Presses from before hiding must not pair with the next one.
    lastTrayPress_.reset();
}

void MainCommands::onTrayIconPressed(std::uint32_t nowMs, std::uint32_t doubleClickMs) {
    if (!trayIconShown_) return;
    // Unsigned subtraction survives the clock wrapping. A last press at 4294967000 and now at 200
    // gives 496 ms.
    if (!lastTrayPress_ || static_cast<std::uint32_t>(nowMs - *lastTrayPress_) > doubleClickMs) {
        lastTrayPress_ = nowMs;
        return;
    }
    // Cleared so a third quick press starts a new pair.
    lastTrayPress_.reset();
    restoreFromTray();
    host_.makeForeground();
}

void MainCommands::restoreFromTray() {
    host_.restoreWindow();
    removeTrayIcon();
}

void MainCommands::onTick() {
    if (trayIconShown_ && !host_.trayAvailable()) restoreFromTray();
}

void MainCommands::onClose() { removeTrayIcon(); }

void MainCommands::removeTrayIcon() {
    if (!trayIconShown_) return;
    host_.removeTrayIcon();
    trayIconShown_ = false;
}
