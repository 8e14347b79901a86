// The real program playing the stand-in's web page in real browsers on the suite's own Xvfb and
// openbox: the page zoomed to 125 % before the program starts, the program resets the zoom,
// finds the game and, for Chromium, fits its page area; AutoPlay then plays games in a row
// through the end-of-game dialog and the site's pages between them (Firefox: to the end of the
// first game, see its test). Presses outside the page's
// game are counted by the page itself and by windows of the test's own beside the browser.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "imaging/BitmapOps.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "tests/gui/RealDesktopFixture.h"

namespace {

constexpr int kBrowserStartSeconds = 60;
constexpr std::size_t kGames = 3;
constexpr int kMsPerGame = 240000;

std::vector<std::string> ChromiumCommand(const std::filesystem::path& profile, const std::string& url) {
    // The flags that keep Chromium quiet under Xvfb; a fresh profile for every run.
    return {"chromium",
            "--no-sandbox",
            "--test-type",
            "--disable-gpu",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--password-store=basic",
            "--user-data-dir=" + profile.string(),
            "--window-position=0,0",
            "--window-size=870,700",
            url};
}

// Firefox ESR with a fresh profile that skips its first-run pages and questions.
std::vector<std::string> FirefoxCommand(const std::filesystem::path& profile, const std::string& url) {
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "user.js") << "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                                          "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                                          "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                                          "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                                          "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                                          "user_pref(\"app.update.enabled\", false);\n"
                                          "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n";
    return {"firefox-esr", "--no-remote", "--new-instance", "--profile", profile.string(), "--width", "870", "--height", "700", url};
}

class Browser : public RealDesktop {
protected:
    // Where the site's header band shows right of the board on the web game's page, and how it
    // looks at 100 % (the same on every screen of the game).
    static constexpr Region kHeaderCorner{796, 0, 847, 120};
    static PixelBitmap PageHeader() {
        orchal::GameConfig config;
        config.browserMode = true;
        return CropBitmap(orchal::RenderScreen(orchal::Game(config), orchal::PageAreaRenderOptions()), kHeaderCorner);
    }

    // The browser window shows the page at 100 %: the header corner lies in it pixel for pixel
    // where a page can begin (inside the frame, below the toolbar).
    bool PageAt100Percent() {
        static const PixelBitmap header = PageHeader();
        const ScreenRect outer = OuterRect(session_->gameWindow());
        const PixelBitmap window = session_->grab({outer.left, outer.top, outer.right - 1, outer.bottom - 1});
        for (std::int32_t top = 0; top < 250; ++top)
            for (std::int32_t left = 0; left < 12; ++left) {
                const Region at{left + kHeaderCorner.left, top, left + kHeaderCorner.right, top + kHeaderCorner.bottom};
                if (at.right < window.width() && at.bottom < window.height() && CropBitmap(window, at) == header) return true;
            }
        return false;
    }

    // The web game, the browser showing it zoomed to 125 %, then the program; the user brings the
    // browser to the front once the program's window is up. Fills secondsToFind_.
    using Command = std::function<std::vector<std::string>(const std::string& url)>;
    void StartAll(const Command& browserCommand, const std::vector<std::string>& gameArguments) {
        OpenSession();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(session_->startWebGame(gameArguments)) << "the web game did not start";
        ASSERT_TRUE(session_->startBrowser(browserCommand(session_->url()), kBrowserStartSeconds))
            << "the browser did not show the game; its output:\n" << session_->browserOutput();
        const WindowHandle browser = session_->gameWindow();
        session_->moveWindow(browser, {0, 0});
        session_->raiseWindow(browser);
        ASSERT_TRUE(WaitFor([&] { return session_->desktop().foregroundWindow() == browser; }, 5000));
        // Control+plus twice: 110 %, then 125 %; the zoom bubble closes after about 3 s.
        for (int i = 0; i < 2; ++i) {
            session_->pressKeys({XK_Control_L, XK_equal});
            Sleep(500);
        }
        Sleep(3500);
        ASSERT_FALSE(PageAt100Percent()) << "the page was not zoomed";

        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(session_->startProgram()) << "the program did not start";
        session_->raiseWindow(browser);
        ASSERT_TRUE(StatusBecomes(ControlCycle::kMonitoring, 60000))
            << "the program did not find the game; status " << Status();
        secondsToFind_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // (Chromium's window may still be settling at its fitted size.)
        EXPECT_TRUE(WaitFor([&] { return PageAt100Percent(); }, 10000)) << "the zoom was not reset";
    }

    // Plays `games` games with AutoPlay and checks them; prints the run's figures. With
    // `throughSitePages` the site's pages after each game are passed and the next game starts;
    // otherwise the run ends once the site's first page shows.
    void PlayGames(const char* browserName, std::size_t games, bool throughSitePages) {
        // Window sizes settle within a few ticks of the fitting; the recorders go around the result.
        Sleep(3000);
        PlaceRecorders();
        StartAutoPlay();
        if (HasFatalFailure()) return;
        bool played = PlayDeals(games, kMsPerGame);
        if (played && throughSitePages) {
            played = WaitFor([&] { return session_->deals().size() > games; }, 60000);
        } else if (played) {
            played = WaitFor([&] { return CountEvents(session_->events(), "site_page_shown") > 0; }, 10000);
            Sleep(5000);  // AutoPlay goes on looking at the page
        }
        const auto deals = session_->deals();
        int cleared = 0;
        int clicks = 0;
        int nothing = 0;
        int noEffect = 0;
        for (std::size_t i = 0; i < deals.size() && i < games; ++i) {
            cleared += deals[i].cleared ? 1 : 0;
            clicks += deals[i].clicks;
            nothing += deals[i].clicksOnNothing;
            noEffect += deals[i].clicksNoEffect;
        }
        const int outsideOnPage = CountEvents(session_->events(), "click_outside");
        const int outsideOnDesktop = session_->pressesReceived();
        std::printf("%s: games ended %zu, cleared %d, clicks %d (on nothing %d, without effect %d), "
                    "presses beside the game on the page %d, on the test's windows %d, game found %.1f s after start\n",
                    browserName, std::min(deals.size(), games), cleared, clicks, nothing, noEffect, outsideOnPage,
                    outsideOnDesktop, secondsToFind_);
        ASSERT_TRUE(played) << "a game or the site's pages after it stalled; status " << Status();
        EXPECT_GE(CountEvents(session_->events(), "site_page_shown"), static_cast<int>(throughSitePages ? games : 1));
        EXPECT_EQ(cleared, static_cast<int>(games));
        EXPECT_EQ(nothing, 0);
        EXPECT_EQ(outsideOnPage, 0) << "presses landed on the page outside the game";
        EXPECT_EQ(outsideOnDesktop, 0) << "presses landed outside the browser";
        EXPECT_TRUE(session_->programRunning());
        EXPECT_TRUE(session_->setAutoPlay(false, 10));
        EXPECT_EQ(session_->endProgram(), 0);
    }

    double secondsToFind_ = 0;
};

TEST_F(Browser, ABrowserThatDoesNotStartFailsWithItsOwnOutput) {
    OpenSession();
    if (HasFatalFailure()) return;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session_->startBrowser({"sh", "-c", "echo cannot open display >&2; exit 1"}, kBrowserStartSeconds));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "waited for a browser that had ended";
    EXPECT_NE(session_->browserOutput().find("cannot open display"), std::string::npos);
}

TEST_F(Browser, ChromiumZoomedTo125PercentIsResetFittedAndPlayedGameAfterGame) {
    StartAll([&](const std::string& url) { return ChromiumCommand(dir_ / "chromium-profile", url); }, {"--layout", "small", "--seed", "31", "--slots", "2"});
    if (HasFatalFailure()) return;
    // The page area settles at the game's size.
    ScreenRect outer = OuterRect(session_->gameWindow());
    EXPECT_TRUE(WaitFor([&] {
        outer = OuterRect(session_->gameWindow());
        return outer.right - outer.left == 848 + 8;
    }, 10000)) << "window width " << outer.right - outer.left;
    PlayGames("Chromium", kGames, true);
}

// Firefox gets the discovery and the zoom reset but no page-area fitting, and without a fitted
// page area the site's pages have no stand-in for the help button: the game is played to its
// end and PLAY AGAIN pressed, the site's page that follows is not played.
TEST_F(Browser, FirefoxZoomedTo125PercentIsResetAndAGamePlayedToItsEnd) {
    StartAll([&](const std::string& url) { return FirefoxCommand(dir_ / "firefox-profile", url); },
             {"--layout", "small", "--seed", "31", "--slots", "2"});
    if (HasFatalFailure()) return;
    PlayGames("Firefox ESR", 1, false);
}

}  // namespace
