// The menu, tray and help commands of the main window against a recording window, help
// functions and the virtual timers.

#include "app/MainCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/SiteAddresses.h"
#include "tests/app/CycleFakes.h"
#include "tests/settings/TempDir.h"

namespace {

// Records every call as one line of text.
struct Recorder {
    std::vector<std::string> calls;
    void operator()(const std::string& call) { calls.push_back(call); }
};

// Logs each window action as one line of text and answers queries from its public fields.
// showOptionsDialog runs duringOptions before returning optionsAnswer, so a test can change the
// ini file while the dialog is still open, as its save would.
class FakeHost : public CommandHost {
public:
    explicit FakeHost(Recorder& log) : log_(log) {}

    bool optionsAnswer = true;
    std::function<void()> duringOptions;  // the dialog's save, before it ends
    bool tray = true;
    GameAreaFacts game;
    // Holds the latest text written to slot 3, so FakeHelp can record what slot 3 showed at the
    // moment of the bug report.
    std::string slot3;

    bool showOptionsDialog() override {
        log_("options dialog");
        if (duringOptions) duringOptions();
        return optionsAnswer;
    }
    void setTopmost(bool topmost) override { log_(topmost ? "topmost" : "not topmost"); }
    void showAboutBox() override { log_("about box"); }
    void openPage(const std::string& address) override { log_("open " + address); }
    void setText(int slot, const std::string& text) override {
        log_("slot " + std::to_string(slot) + " '" + text + "'");
        if (slot == 3) slot3 = text;
    }
    void closeWindow() override { log_("close"); }
    GameAreaFacts gameArea() override { return game; }
    bool trayAvailable() override { return tray; }
    void hideWindow() override { log_("hide"); }
    void restoreWindow() override { log_("restore"); }
    void makeForeground() override { log_("foreground"); }
    void addTrayIcon() override { log_("add icon"); }
    void removeTrayIcon() override { log_("remove icon"); }

private:
    Recorder& log_;
};

// Logs each help call. bugReport also logs the window handle and the slot 3 text at that moment,
// which lets a test see whether slot 3 was written before or after the report.
class FakeHelp : public HelpFunctions {
public:
    FakeHelp(Recorder& log, FakeHost& host) : log_(log), host_(host) {}
    void bugReport(const char* text, WindowHandle gameWindow) override {
        log_(std::string("BugReport ") + text + " " + std::to_string(gameWindow) + " while slot 3 '" + host_.slot3 + "'");
    }
    void helpFile() override { log_("HelpFile"); }
    void requestAFeature() override { log_("RequestAFeature"); }
    void forum() override { log_("Forum"); }

private:
    Recorder& log_;
    FakeHost& host_;
};

// Members are built in declaration order: config needs dir, host and help need log, and commands
// needs all of them. Each rig has its own temporary folder, so every case starts without an ini
// file.
struct CommandRig {
    TempDir dir;
    CConfig config{dir / "Kestavo.ini"};
    Recorder log;
    FakeHost host{log};
    FakeHelp help{log, host};
    VirtualTimers timers;
    Settings settings;
    MainCommands commands{host, help, timers, settings, config};

    CommandRig() {
        // Only the tray hide timer reaches the commands; any other timer id fires into nothing.
        timers.fire = [this](int id) {
            if (id == kTrayHideTimer) commands.onTrayHideTimer();
        };
    }
    // Returns the calls logged so far and empties the log, so each check sees only the calls made
    // since the previous take.
    std::vector<std::string> take() { return std::exchange(log.calls, {}); }
};

using Calls = std::vector<std::string>;

// Each handled command id must return true and make exactly the listed calls, in that order.
TEST(MainCommands, MenuAndTrayItemsDoWhatTheyName) {
    struct Case {
        int id;
        Calls calls;
    };
    const Case cases[] = {
        {kCmdRequestFeature, {"RequestAFeature"}},
        {kCmdGamePage, {"open https://" + std::string(site::kGameSiteHost) + "/games/mahjong-orchal"}},
        {kCmdAbout, {"about box"}},
        {kCmdWebsite, {"Forum"}},
        {kCmdInstructions, {"HelpFile"}},
        {kCmdTrayRestore, {"restore"}},
        {kCmdExit, {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CommandRig r;
        EXPECT_TRUE(r.commands.onCommand(c.id));
        EXPECT_EQ(r.take(), c.calls);
    }
    CommandRig r;
    // onCommand returns false for these ids and logs nothing.
    for (int button : {1003, 1004, 1005, 1006, 0, 57664}) EXPECT_FALSE(r.commands.onCommand(button)) << button;
    EXPECT_TRUE(r.take().empty());
}

TEST(MainCommands, OptionsOkReloadsTheSettingsAndReappliesTopmost) {
    for (int id : {kCmdProgramOptions, kCmdTrayOptions}) {
        SCOPED_TRACE(id);
        CommandRig r;
        r.settings.alwaysPlayAgain = false;  // as the play-time limit leaves it
        r.settings.playSpeed = 2;
        r.host.duringOptions = [&] {
            // The file sets only PlaySpeed and AlwaysOnTop. alwaysPlayAgain is still expected to
            // end up true, so the reload replaces the whole settings record with the file's values
            // and defaults, not only the keys that are present.
            writeFile(r.config.iniPath(), "[SPEED]\nPlaySpeed:=9\n[GENERAL]\nAlwaysOnTop:=0\n");
        };
        EXPECT_TRUE(r.commands.onCommand(id));
        // "not topmost" comes after the dialog because the reloaded AlwaysOnTop:=0 is applied
        // again once OK is returned.
        EXPECT_EQ(r.take(), (Calls{"options dialog", "not topmost"}));
        EXPECT_EQ(r.settings.playSpeed, 9);
        EXPECT_TRUE(r.settings.alwaysPlayAgain);  // reloaded from the file
        EXPECT_FALSE(r.settings.alwaysOnTop);
    }

    // Cancel reloads nothing and leaves the topmost state alone.
    CommandRig r;
    r.host.optionsAnswer = false;
    r.settings.playSpeed = 4;
    // The file already holds PlaySpeed 9 before the dialog opens; playSpeed staying at 4 shows
    // that Cancel reads nothing.
    writeFile(r.config.iniPath(), "[SPEED]\nPlaySpeed:=9\n");
    EXPECT_TRUE(r.commands.onCommand(kCmdProgramOptions));
    EXPECT_EQ(r.take(), (Calls{"options dialog"}));
    EXPECT_EQ(r.settings.playSpeed, 4);
}

TEST(MainCommands, BugReportNoteInSlot3) {
    // Before any game area was located: slot 3 is not set before the report, " " afterwards.
    CommandRig before;
    EXPECT_TRUE(before.commands.onCommand(kCmdBugReport));
    EXPECT_EQ(before.take(), (Calls{"BugReport hlpmenu 0 while slot 3 ''", "slot 3 ' '"}));

    // With a located area the note names the variant and the origin while the window is open.
    CommandRig after;
    // The facts are the game window handle, variant 3 and origin (25, 605). The note "Screen:
    // 3:25,605" is built from the variant and the origin, and it is written before the report, so
    // the report sees it.
    after.host.game = {0x2a00007, 3, {25, 605}};
    EXPECT_TRUE(after.commands.onCommand(kCmdBugReport));
    EXPECT_EQ(after.take(), (Calls{"slot 3 'Screen: 3:25,605'",
                                   "BugReport hlpmenu " + std::to_string(0x2a00007) + " while slot 3 'Screen: 3:25,605'",
                                   "slot 3 ' '"}));
}

TEST(MainCommands, MinimizeToTrayHidesAfter100MsAndComesBackOnDoubleClick) {
    CommandRig r;
    r.settings.minimizeToTray = true;
    r.commands.onMinimized();
    // VirtualTimers repeats a timer until it is killed, so the timer being disarmed after it fires
    // shows that the handler kills it.
    EXPECT_EQ(r.timers.period(kTrayHideTimer), 100u);
    r.timers.advance(99);
    EXPECT_TRUE(r.take().empty());
    r.timers.advance(1);
    EXPECT_EQ(r.take(), (Calls{"hide", "add icon"}));
    EXPECT_FALSE(r.timers.armed(kTrayHideTimer));
    EXPECT_TRUE(r.commands.trayIconShown());

    // Single clicks, however many, do nothing; two presses within the double-click time do.
    r.commands.onTrayIconPressed(1000, 400);
    // With a double-click time of 400 ms, this press comes 401 ms after the previous one, which is
    // too late to count as a double click.
    r.commands.onTrayIconPressed(1401, 400);
    // 499 ms after the previous press: still a single click.
    r.commands.onTrayIconPressed(1900, 400);
    EXPECT_TRUE(r.take().empty());
    // 350 ms after the previous press, within 400 ms: the window is restored, the icon is removed
    // and the window is brought to the front.
    r.commands.onTrayIconPressed(2250, 400);
    EXPECT_EQ(r.take(), (Calls{"restore", "remove icon", "foreground"}));
    EXPECT_FALSE(r.commands.trayIconShown());
    // Presses on an icon already removed do nothing.
    r.commands.onTrayIconPressed(2300, 400);
    EXPECT_TRUE(r.take().empty());
}

TEST(MainCommands, TrayIconGoesWithRestoreAndClose) {
    for (const auto& [name, action] :
         std::vector<std::pair<std::string, std::function<void(MainCommands&)>>>{
             {"Restore", [](MainCommands& c) { c.onCommand(kCmdTrayRestore); }},
             {"Exit", [](MainCommands& c) {
                  c.onCommand(kCmdExit);
                  // Exit only logs "close" through the host; onClose is called separately, as the
                  // window calls it when it actually closes.
                  c.onClose();
              }}}) {
        SCOPED_TRACE(name);
        CommandRig r;
        r.settings.minimizeToTray = true;
        r.commands.onMinimized();
        r.timers.advance(100);
        r.take();
        action(r.commands);
        const Calls calls = r.take();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "remove icon"), calls.end());
        EXPECT_FALSE(r.commands.trayIconShown());
    }
    // Closing without a tray icon removes nothing.
    CommandRig r;
    // With no icon shown, onClose makes no host call at all.
    r.commands.onClose();
    EXPECT_TRUE(r.take().empty());
}

TEST(MainCommands, WindowComesBackWhenTheTrayGoesAway) {
    CommandRig r;
    r.settings.minimizeToTray = true;
    r.commands.onMinimized();
    r.timers.advance(100);
    r.take();
    // onTick checks whether the tray is available. While it is, nothing happens. Once it is gone,
    // the window is restored and the icon is dropped, and later ticks stay quiet because no icon
    // is shown any more.
    r.commands.onTick();
    EXPECT_TRUE(r.take().empty());  // the tray is still there
    r.host.tray = false;
    r.commands.onTick();
    EXPECT_EQ(r.take(), (Calls{"restore", "remove icon"}));
    EXPECT_FALSE(r.commands.trayIconShown());
    r.commands.onTick();
    EXPECT_TRUE(r.take().empty());
}

TEST(MainCommands, MinimizeWithoutTrayOptionOrWithoutTrayKeepsAnOrdinaryMinimisedWindow) {
    CommandRig off;
    off.commands.onMinimized();
    EXPECT_FALSE(off.timers.armed(kTrayHideTimer));
    off.timers.advance(1000);
    EXPECT_TRUE(off.take().empty());

    // Even with the option on, a host without a tray arms no hide timer, so the minimised window
    // is never hidden.
    CommandRig noTray;
    noTray.settings.minimizeToTray = true;
    noTray.host.tray = false;
    noTray.commands.onMinimized();
    noTray.timers.advance(100);
    EXPECT_TRUE(noTray.take().empty());  // not hidden: the window list still offers it
    EXPECT_FALSE(noTray.timers.armed(kTrayHideTimer));
    EXPECT_FALSE(noTray.commands.trayIconShown());
}

}  // namespace
