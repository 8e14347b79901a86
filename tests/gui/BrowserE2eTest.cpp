// The real program playing the stand-in's web page in real browsers, each case on an Xvfb and
// openbox of its own screen size: the page zoomed to 125 % before the program starts, the program
// resets the zoom, finds the game and, where it applies, fits the browser's page area; AutoPlay
// then plays a fixed number of games through the end-of-game dialog and, where the case says so,
// the site's pages between them. Presses outside the page's game are counted by the page itself
// and by windows of the test's own beside the browser.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/BitmapOps.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "tests/gui/PointerRecorder.h"
#include "tests/gui/RealDesktopFixture.h"
#include "ui/SkinLayout.h"

namespace {

constexpr int kBrowserStartSeconds = 60;
constexpr int kMsPerGame = 240000;

enum class BrowserKind { kChromium, kFirefox };

// What becomes of the browser window once the program has found the game.
enum class WindowAfter {
    kFitted,     // its page area is the game's 848 x 600
    kUnchanged,  // its size stays as the user left it
};

// What else the desktop shows when the program starts.
enum class Scene {
    kGameOnly,  // the game's browser window, in front, its page zoomed to 125 %
    // A second window of the same browser, showing another page, beside the game's and active;
    // the game's page at 100 % (its zoom reset waits until its window is in front)
    kSecondWindowActive,
    // The game's tab behind a new tab when the program starts; shown again once the program says
    // so, and hidden for a while during the first game
    kBackgroundTab,
};

// One row of the table: a browser as a user keeps it, and what the program must do there.
struct BrowserCase {
    const char* name;
    BrowserKind browser;
    ScreenSize screen;  // the X server's screen
    ScreenSize window;  // the browser window's size at start; {0, 0}: maximised
    WindowAfter after;
    std::size_t games;      // games played to their end
    bool throughSitePages;  // after each game the site's pages are passed and the next game starts
    std::vector<std::string> browserFlags;   // further command-line flags of the browser
    std::vector<std::string> gameArguments;  // further arguments of the web game
    Scene scene = Scene::kGameOnly;
};

void PrintTo(const BrowserCase& row, std::ostream* out) { *out << row.name; }

bool maximised(const BrowserCase& row) { return row.window.width == 0 && row.window.height == 0; }

// Chromium with the flags that keep it quiet under Xvfb, on this profile (a fresh one for every
// run; a second start on the same profile opens its window in the running browser).
std::vector<std::string> chromiumBaseCommand(const std::filesystem::path& profile) {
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
            "--user-data-dir=" + profile.string()};
}

std::vector<std::string> chromiumCommand(const std::filesystem::path& profile, const BrowserCase& row,
                                         const std::string& url) {
    std::vector<std::string> command = chromiumBaseCommand(profile);
    // A window to be maximised starts at the smallest size.
    const ScreenSize size = maximised(row) ? ScreenSize{870, 700} : row.window;
    command.push_back("--window-position=0,0");
    command.push_back("--window-size=" + std::to_string(size.width) + "," + std::to_string(size.height));
    command.insert(command.end(), row.browserFlags.begin(), row.browserFlags.end());
    command.push_back(url);
    return command;
}

// Firefox ESR with a fresh profile that skips its first-run pages and questions.
std::vector<std::string> firefoxCommand(const std::filesystem::path& profile, const BrowserCase& row,
                                        const std::string& url) {
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "user.js") << "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                                          "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                                          "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                                          "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                                          "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                                          "user_pref(\"app.update.enabled\", false);\n"
                                          "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n";
    std::vector<std::string> command = {"firefox-esr", "--no-remote", "--new-instance", "--profile", profile.string(),
                                        "--width", std::to_string(row.window.width), "--height",
                                        std::to_string(row.window.height)};
    command.insert(command.end(), row.browserFlags.begin(), row.browserFlags.end());
    command.push_back(url);
    return command;
}

// What the game's log tells about the first `games` games of a run.
struct RunFigures {
    std::size_t ended = 0;
    int cleared = 0;
    int clicks = 0;
    // The pace: pairs over the seconds from each new deal to its end (the first game's clock
    // starts before AutoPlay does, so it is left out).
    int pairs = 0;
    double gameSeconds = 0;
    int onNothing = 0;
    int withoutEffect = 0;
    int sitePagesPassed = 0;
    int outsideOnPage = 0;
};

RunFigures figures(const std::vector<DealSummary>& deals, const std::vector<nlohmann::json>& events,
                   std::size_t games) {
    RunFigures f;
    for (std::size_t i = 0; i < deals.size() && i < games; ++i) {
        f.ended += deals[i].ended ? 1 : 0;
        f.cleared += deals[i].cleared ? 1 : 0;
        f.clicks += deals[i].clicks;
        if (i > 0) {
            f.pairs += deals[i].pairs;
            f.gameSeconds += deals[i].seconds;
        }
        f.onNothing += deals[i].clicksOnNothing;
        f.withoutEffect += deals[i].clicksNoEffect;
    }
    const std::string pages[] = {orchal::sitePageName(orchal::SitePage::Continue),
                                 orchal::sitePageName(orchal::SitePage::ContinueGame),
                                 orchal::sitePageName(orchal::SitePage::BackToGame)};
    for (const auto& e : events) {
        if (e.value("event", "") != "button_pressed") continue;
        const std::string button = e.value("button", "");
        f.sitePagesPassed += std::find(std::begin(pages), std::end(pages), button) != std::end(pages) ? 1 : 0;
    }
    f.outsideOnPage = countEvents(events, "click_outside");
    return f;
}

class Browser : public RealDesktop {
protected:
    void TearDown() override {
        RealDesktop::TearDown();
        server_.reset();
    }

    // A session on an X server of its own with this screen.
    void openSessionOnScreen(ScreenSize screen) {
        server_ = std::make_unique<XServerEnvironment>();
        const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
        ASSERT_TRUE(server_->start(true, {"-screen", "0", size})) << server_->failure();
        openSession(kFastPlay, server_->displayName());
    }

    // Where the site's header band shows right of the board on the web game's page, and how it
    // looks at 100 % (the same on every screen of the game).
    static constexpr Region kHeaderCorner{796, 0, 847, 120};
    static PixelBitmap pageHeader() {
        orchal::GameConfig config;
        config.browserMode = true;
        return CropBitmap(orchal::renderScreen(orchal::Game(config), orchal::pageAreaRenderOptions()), kHeaderCorner);
    }

    // The browser window shows the page at 100 %: the header corner lies in it pixel for pixel
    // where a page can begin (inside the frame, below the toolbar).
    bool pageAt100Percent() {
        static const PixelBitmap header = pageHeader();
        const ScreenRect outer = outerRect(session_->gameWindow());
        const PixelBitmap window = session_->grab({outer.left, outer.top, outer.right - 1, outer.bottom - 1});
        for (std::int32_t top = 0; top < 250; ++top)
            for (std::int32_t left = 0; left < 12; ++left) {
                const Region at{left + kHeaderCorner.left, top, left + kHeaderCorner.right, top + kHeaderCorner.bottom};
                if (at.right < window.width() && at.bottom < window.height() && CropBitmap(window, at) == header) return true;
            }
        return false;
    }

    // A second Chromium window (of the running browser) showing another page, at `area` and in
    // front of the others.
    WindowHandle openSecondChromiumWindow(const Region& area) {
        const std::string title = "Notes - Chromium";
        std::vector<std::string> command = chromiumBaseCommand(dir_ / "chromium-profile");
        command.insert(command.end(), {"--new-window", "data:text/html,<title>Notes</title><p>notes</p>"});
        const std::string output = (dir_ / "second-window.out").string();
        pid_t opener = startChildProcess(command, session_->displayName(), output);
        WindowHandle other = kNoWindow;
        if (!waitFor([&] { return (other = session_->findWindow(title)) != kNoWindow; }, 30000)) {
            std::string titles;
            for (WindowHandle w : session_->desktop().topLevelWindows())
                titles += " \"" + session_->desktop().windowTitle(w) + "\"";
            std::ifstream in(output);
            ADD_FAILURE() << "no second window; windows:" << titles << "\nits output:\n" << in.rdbuf();
        }
        waitFor([&] { return childExited(opener); }, 10000);
        stopChildProcess(opener);
        if (other == kNoWindow) return other;
        session_->moveWindow(other, {area.left, area.top});
        session_->desktop().resizeWindow(other, area.right - area.left + 1, area.bottom - area.top + 1);
        session_->raiseWindow(other);
        EXPECT_TRUE(waitFor([&] { return session_->desktop().foregroundWindow() == other; }, 5000));
        return other;
    }

    // The web game, the browser showing it, then the program; the user brings the browser to the
    // front once the program's window is up (or, with a second window, that one). Fills
    // secondsToFind_ once the status is `statusOnceFound`; only "Monitoring game..." means that the
    // game is read, and only then is the zoom checked for its reset.
    void startAll(const BrowserCase& row, const std::string& statusOnceFound = ControlCycle::kMonitoring) {
        openSessionOnScreen(row.screen);
        if (HasFatalFailure()) return;
        std::vector<std::string> gameArguments = {"--layout", "small", "--seed", "31", "--slots", "2"};
        gameArguments.insert(gameArguments.end(), row.gameArguments.begin(), row.gameArguments.end());
        ASSERT_TRUE(session_->startWebGame(gameArguments)) << "the web game did not start";
        const auto command = row.browser == BrowserKind::kChromium
                                 ? chromiumCommand(dir_ / "chromium-profile", row, session_->url())
                                 : firefoxCommand(dir_ / "firefox-profile", row, session_->url());
        ASSERT_TRUE(session_->startBrowser(command, kBrowserStartSeconds))
            << "the browser did not show the game; its output:\n" << session_->browserOutput();
        const WindowHandle browser = session_->gameWindow();
        session_->moveWindow(browser, {0, 0});
        if (maximised(row)) {
            session_->maximiseWindow(browser);
            ASSERT_TRUE(waitFor([&] {
                const ScreenRect r = outerRect(browser);
                return session_->desktop().isMaximised(browser) && r.right - r.left == row.screen.width;
            }, 10000)) << "the browser window was not maximised";
        }
        session_->raiseWindow(browser);
        ASSERT_TRUE(waitFor([&] { return session_->desktop().foregroundWindow() == browser; }, 5000));
        WindowHandle front = browser;
        if (row.scene == Scene::kSecondWindowActive) {
            const ScreenRect game = outerRect(browser);
            front = openSecondChromiumWindow({game.right + 10, 0, game.right + 509, 699});
            ASSERT_NE(front, kNoWindow);
        } else {
            // Control+plus twice: 110 %, then 125 %; the zoom bubble closes after about 3 s.
            for (int i = 0; i < 2; ++i) {
                session_->pressKeys({XK_Control_L, XK_equal});
                sleepMs(500);
            }
            sleepMs(3500);
            ASSERT_FALSE(pageAt100Percent()) << "the page was not zoomed";
        }
        if (row.scene == Scene::kBackgroundTab) {
            session_->pressKeys({XK_Control_L, XK_t});
            ASSERT_TRUE(waitFor([&] { return !gameTabShown(); }, 10000)) << "no new tab";
        }
        startWindow_ = outerRect(browser);

        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(session_->startProgram()) << "the program did not start";
        session_->raiseWindow(front);
        if (row.scene == Scene::kBackgroundTab) {
            ASSERT_TRUE(statusBecomes(ControlCycle::kGameTabHidden, 30000)) << "status " << status();
            showTab(true);
        }
        ASSERT_TRUE(statusBecomes(statusOnceFound, 60000)) << "the program did not find the game; status " << status();
        secondsToFind_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (statusOnceFound != ControlCycle::kMonitoring) return;
        if (front != browser) {
            EXPECT_EQ(session_->desktop().foregroundWindow(), front) << "the user's window lost the front";
        }
        // (The browser window may still be settling at its fitted size.)
        EXPECT_TRUE(waitFor([&] { return pageAt100Percent(); }, 10000)) << "the zoom was not reset";
    }

    // The browser window's title is the game's tab's.
    bool gameTabShown() {
        return session_->desktop().windowTitle(session_->gameWindow()).rfind("Mahjong Orchal", 0) == 0;
    }
    // The user shows the game's tab (the first) or the new one next to it.
    void showTab(bool game) {
        session_->raiseWindow(session_->gameWindow());
        session_->pressKeys({XK_Control_L, static_cast<unsigned long>(game ? XK_Page_Up : XK_Page_Down)});
        ASSERT_TRUE(waitFor([&] { return gameTabShown() == game; }, 10000)) << "the tab was not switched";
    }

    // The browser window's size once the program has prepared it.
    void checkWindow(const BrowserCase& row) {
        const WindowHandle browser = session_->gameWindow();
        ScreenRect outer = outerRect(browser);
        const auto width = [](const ScreenRect& r) { return r.right - r.left; };
        const auto height = [](const ScreenRect& r) { return r.bottom - r.top; };
        if (row.after == WindowAfter::kFitted) {
            // Chromium's frame is 4 pixels at each side.
            EXPECT_TRUE(waitFor([&] {
                outer = outerRect(browser);
                return width(outer) == 848 + 8;
            }, 10000)) << "window width " << width(outer);
        } else {
            sleepMs(3000);
            outer = outerRect(browser);
            EXPECT_EQ(width(outer), width(startWindow_)) << "the window was resized";
            EXPECT_EQ(height(outer), height(startWindow_)) << "the window was resized";
        }
        if (maximised(row)) {
            const ScreenSize screen = session_->screenSize();
            EXPECT_EQ(width(outer), screen.width) << "the window is not maximised";
        }
    }

    // Plays the row's games with AutoPlay and checks them; prints the row's figures.
    void playGames(const BrowserCase& row) {
        // Window sizes settle within a few ticks of the fitting; the recorders go around the result.
        sleepMs(3000);
        placeRecorders();
        const auto start = std::chrono::steady_clock::now();
        startAutoPlay();
        if (HasFatalFailure()) return;
        if (row.scene == Scene::kBackgroundTab) {
            // The user looks at the other tab during the first game: the program says so and
            // presses nothing, then plays on.
            ASSERT_TRUE(waitFor([&] { return !session_->deals().empty() && session_->deals()[0].clicks >= 6; }, 60000));
            showTab(false);
            PointerRecorder pointer(session_->displayName());
            ASSERT_TRUE(pointer.ready());
            EXPECT_TRUE(statusBecomes(ControlCycle::kGameTabHidden, 5000)) << "status " << status();
            sleepMs(5000);
            const auto events = pointer.events();
            EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                    [](const PointerEvent& e) { return e.kind == PointerEvent::Kind::kPress; }),
                      0)
                << "presses while the game's tab was hidden";
            EXPECT_EQ(status(), ControlCycle::kGameTabHidden);
            showTab(true);
        }
        bool played = playDeals(row.games, kMsPerGame);
        if (played && row.throughSitePages) {
            played = waitFor([&] { return session_->deals().size() > row.games; }, 60000);
        } else if (played) {
            played = waitFor([&] { return countEvents(session_->events(), "site_page_shown") > 0; }, 10000);
            sleepMs(5000);  // AutoPlay goes on looking at the page
        }
        const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
        const RunFigures f = figures(session_->deals(), session_->events(), row.games);
        const int outsideOnDesktop = session_->pressesReceived();
        std::printf("| %s | games ended %zu, cleared %d | site pages passed %d | clicks %d: on nothing %d, "
                    "without effect %d, beside the game on the page %d, on the test's windows %d | "
                    "game found %.1f s after start, played in %.1f min, %.1f pairs a minute after the first game |\n",
                    row.name, f.ended, f.cleared, f.sitePagesPassed, f.clicks, f.onNothing, f.withoutEffect,
                    f.outsideOnPage, outsideOnDesktop, secondsToFind_, minutes,
                    f.gameSeconds > 0 ? 60.0 * f.pairs / f.gameSeconds : 0.0);
        if (f.onNothing + f.withoutEffect > 0) printBadClicks();
        ASSERT_TRUE(played) << "a game or the site's pages after it stalled; status " << status();
        EXPECT_EQ(f.ended, row.games);
        EXPECT_EQ(f.cleared, static_cast<int>(row.games));
        // Two pages (CONTINUE, then CONTINUE GAME or BACK TO GAME) after each game.
        if (row.throughSitePages) {
            EXPECT_GE(f.sitePagesPassed, static_cast<int>(2 * row.games));
        }
        EXPECT_EQ(f.onNothing, 0);
        EXPECT_EQ(f.withoutEffect, 0);
        EXPECT_EQ(f.outsideOnPage, 0) << "presses landed on the page outside the game";
        EXPECT_EQ(outsideOnDesktop, 0) << "presses landed outside the browser";
        EXPECT_TRUE(session_->programRunning());
        EXPECT_TRUE(session_->setAutoPlay(false, 10));
        EXPECT_EQ(session_->endProgram(), 0);
    }

    // The log around each click that hit nothing or changed nothing.
    void printBadClicks() {
        const auto events = session_->events();
        for (std::size_t i = 0; i < events.size(); ++i) {
            const bool bad = events[i].value("event", "") == "no_effect" ||
                             (events[i].value("event", "") == "click" && events[i].value("hit", "") == "nothing");
            if (!bad) continue;
            for (std::size_t k = i >= 3 ? i - 3 : 0; k <= i; ++k) std::printf("  %s\n", events[k].dump().c_str());
            std::printf("  --\n");
        }
    }

    std::unique_ptr<XServerEnvironment> server_;
    ScreenRect startWindow_{};
    double secondsToFind_ = 0;
};

TEST_F(Browser, ABrowserThatDoesNotStartFailsWithItsOwnOutput) {
    openSession();
    if (HasFatalFailure()) return;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session_->startBrowser({"sh", "-c", "echo cannot open display >&2; exit 1"}, kBrowserStartSeconds));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "waited for a browser that had ended";
    EXPECT_NE(session_->browserOutput().find("cannot open display"), std::string::npos);
}

class BrowserCases : public Browser, public ::testing::WithParamInterface<BrowserCase> {};

TEST_P(BrowserCases, GamesArePlayedWithoutAStrayClick) {
    const BrowserCase& row = GetParam();
    startAll(row);
    if (HasFatalFailure()) return;
    checkWindow(row);
    playGames(row);
}

const BrowserCase kCases[] = {
    {"Chromium870x700", BrowserKind::kChromium, {1280, 1024}, {870, 700}, WindowAfter::kFitted, 3, true, {}, {}},
    // Firefox is not fitted; the site's home icon stands in for the game on its pages.
    {"Firefox870x700", BrowserKind::kFirefox, {1280, 1024}, {870, 700}, WindowAfter::kUnchanged, 3, true, {}, {}},
    // A larger window is fitted once the game and the site's home icon beside it are found; a
    // maximised one keeps its size, and the game is read at the page's top left.
    {"Chromium1280x900", BrowserKind::kChromium, {1920, 1080}, {1280, 900}, WindowAfter::kFitted, 2, true, {}, {}},
    {"ChromiumMaximisedOn3840x2160", BrowserKind::kChromium, {3840, 2160}, {0, 0}, WindowAfter::kUnchanged, 2, true, {},
     {}},
    {"ChromiumBesideASecondWindowActiveAtStart", BrowserKind::kChromium, {1920, 1080}, {870, 700}, WindowAfter::kFitted,
     1, true, {}, {}, Scene::kSecondWindowActive},
    // The game's pictures reach the page late, as in a slow or busy browser.
    {"ChromiumFrames150msLate", BrowserKind::kChromium, {1280, 1024}, {870, 700}, WindowAfter::kFitted, 3, true, {},
     {"--frame-delay", "150"}},
    {"ChromiumFrames300msLate", BrowserKind::kChromium, {1280, 1024}, {870, 700}, WindowAfter::kFitted, 2, true, {},
     {"--frame-delay", "300"}},
    {"ChromiumGameInABackgroundTab", BrowserKind::kChromium, {1280, 1024}, {870, 700}, WindowAfter::kFitted, 1, true, {},
     {}, Scene::kBackgroundTab},
};

INSTANTIATE_TEST_SUITE_P(Table, BrowserCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrowserCase>& info) { return std::string(info.param.name); });

// A desktop scaled to 125 % or 150 % (Chromium's device scale factor): the game is drawn larger,
// which the zoom reset cannot undo, and is not read. The status says at which scale and what the
// user can do, a press of AutoPlay says why it cannot play, and nothing is clicked.
struct ScaledCase {
    BrowserCase row;
    const char* status;
    const char* refusal;
};

void PrintTo(const ScaledCase& c, std::ostream* out) { *out << c.row.name; }

class ScaledDesktop : public Browser, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledDesktop, TheGameDrawnLargerIsToldAndNeverClicked) {
    const ScaledCase& c = GetParam();
    startAll(c.row, c.status);
    if (HasFatalFailure()) return;
    placeRecorders();
    session_->clickProgramButton(skin::kAutoPlayButton);
    EXPECT_TRUE(statusBecomes(c.refusal, 2000)) << "status " << status();
    EXPECT_TRUE(statusBecomes(c.status, 5000)) << "status " << status();
    EXPECT_FALSE(session_->autoPlayRunning());
    sleepMs(5000);
    const auto events = session_->events();
    std::printf("| %s | status \"%s\" %.1f s after start; AutoPlay pressed: \"%s\" | clicks on the game %d, "
                "beside it on the page %d, on the test's windows %d |\n",
                c.row.name, c.status, secondsToFind_, c.refusal, countEvents(events, "click"),
                countEvents(events, "click_outside"), session_->pressesReceived());
    EXPECT_EQ(countEvents(events, "click"), 0);
    EXPECT_EQ(countEvents(events, "click_outside"), 0);
    EXPECT_EQ(session_->pressesReceived(), 0);
    EXPECT_TRUE(session_->programRunning());
    EXPECT_EQ(session_->endProgram(), 0);
}

// The browser window as the user left it: the page is scaled, and so is its window.
const ScaledCase kScaledCases[] = {
    {{"ChromiumScaled125", BrowserKind::kChromium, {1920, 1200}, {870, 700}, WindowAfter::kUnchanged, 0, false,
      {"--force-device-scale-factor=1.25"}, {}},
     ControlCycle::kDrawnAt125, ControlCycle::kDrawnAt125ToPlay},
    {{"ChromiumScaled150", BrowserKind::kChromium, {1920, 1200}, {870, 700}, WindowAfter::kUnchanged, 0, false,
      {"--force-device-scale-factor=1.5"}, {}},
     ControlCycle::kDrawnAt150, ControlCycle::kDrawnAt150ToPlay},
};

INSTANTIATE_TEST_SUITE_P(Table, ScaledDesktop, ::testing::ValuesIn(kScaledCases),
                         [](const ::testing::TestParamInfo<ScaledCase>& info) { return std::string(info.param.row.name); });

}  // namespace
