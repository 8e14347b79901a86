// The real program playing the stand-in game on the suite's own Xvfb and openbox, both as their
// own processes, driven like a user: AutoPlay over seeded deals with the game in several places,
// the user's held mouse button, another window raised over the game, the game's window killed
// and started again, Play Hint, the end-of-game stop, a game partly off the screen or under an
// always-on-top window, and the user taking the mouse back while the program clicks.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/PointerRecorder.h"
#include "tests/gui/RealDesktopFixture.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(RealDesktop, AutoPlayPlaysSeededDealsAndClicksOnlyInsideTheGame) {
    struct Case {
        const char* name;
        int slots;
        int seed;
        Point at;
        bool overlapped;  // an ordinary window lies over a corner of the board at the start
    };
    const std::vector<Case> cases = {
        {"one slot, top left", 1, 11, {10, 30}, false},
        {"two slots, lower on the screen", 2, 12, {200, 300}, false},
        {"three slots, a window over a corner", 3, 13, {40, 60}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorders_.clear();
        start({"--layout", "small", "--seed", std::to_string(c.seed), "--slots", std::to_string(c.slots), "--x",
               std::to_string(c.at.x), "--y", std::to_string(c.at.y)});
        if (HasFatalFailure()) return;
        placeRecorders();
        if (c.overlapped) {
            const Region client = session_->clientArea(session_->gameWindow());
            session_->createWindow({client.left + 40, client.top + 30, client.left + 240, client.top + 150},
                                   DesktopSession::WindowKind::kOrdinary,
                                   "A window over the board");
            sleepMs(500);
        }
        startAutoPlay();
        ASSERT_TRUE(playDeals(2, 180000)) << "a deal did not end";
        const auto deals = session_->deals();
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_GT(deals[i].pairs, 0) << "deal " << i;
            EXPECT_EQ(deals[i].clicksOnNothing, 0) << "deal " << i;
            EXPECT_EQ(deals[i].clicksNoEffect, 0) << "deal " << i;
        }
        EXPECT_EQ(session_->pressesReceived(), 0) << "clicks landed outside the game";
        EXPECT_TRUE(session_->programRunning());
        EXPECT_TRUE(session_->setAutoPlay(false, 10));
        EXPECT_EQ(session_->endProgram(), 0);
        session_.reset();
    }
}

// The stand-in in its browser look (a Chromium-like window on X11, site pages between games): the
// program measures the page area in the window's pixels, takes the window for a fitted browser
// window, and so plays the site's pages through the home icon as in a real browser.
TEST_F(RealDesktop, InTheBrowserLookAutoPlayGoesFromGameToGameThroughTheSitePages) {
    start({"--browser", "--layout", "small", "--seed", "14", "--slots", "2", "--x", "0", "--y", "0"});
    if (HasFatalFailure()) return;
    placeRecorders();
    startAutoPlay();
    ASSERT_TRUE(playDeals(2, 180000)) << "a deal did not end";
    ASSERT_TRUE(waitFor([&] { return session_->deals().size() > 2; }, 60000)) << "the site's pages after the second deal stalled";
    const auto events = session_->events();
    EXPECT_GE(countEvents(events, "site_page_shown"), 4);  // two pages after each deal
    for (const DealSummary& deal : session_->deals()) EXPECT_EQ(deal.clicksOnNothing, 0);
    EXPECT_EQ(session_->pressesReceived(), 0) << "clicks landed outside the game";
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, HoldingTheMouseButtonStopsAutoPlay) {
    start({"--seed", "21", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    startAutoPlay();
    ASSERT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") >= 2; }, 30000));
    // The user holds the button on an empty part of the desktop for 3.5 s. The session's button
    // and the program's clicks share the X server's one XTest pointer, so a press that falls
    // between the press and release of one of the program's clicks is released by that click (a
    // user's own mouse is a device of its own); such a hold is let go and held again.
    session_->movePointer({900, 1000});
    bool stopped = false;
    bool held = false;
    for (int attempt = 0; attempt < 5 && !held; ++attempt) {
        const auto pressed = std::chrono::steady_clock::now();
        session_->pressButton(true);
        held = true;
        // Stopped within one step after the 3 s hold.
        stopped = waitFor([&] {
            held = held && session_->desktop().isPhysicalButtonDown(MouseButton::Left);
            return !held || !session_->autoPlayRunning();
        }, 3000 + 1500) && held;
        if (held) std::this_thread::sleep_until(pressed + std::chrono::milliseconds(3500));
        session_->pressButton(false);
        sleepMs(200);
    }
    ASSERT_TRUE(held) << "every hold was released by the program's own clicks";
    ASSERT_TRUE(stopped) << "AutoPlay kept running under a held button";
    const int pairs = countEvents(session_->events(), "pair_removed");
    EXPECT_TRUE(statusBecomes(ControlCycle::kMonitoring, 3000));
    sleepMs(2000);
    EXPECT_EQ(countEvents(session_->events(), "pair_removed"), pairs) << "play went on after the stop";
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, TheGameComesBackToTheFrontAfterTheGracePeriod) {
    start({"--seed", "22", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    startAutoPlay();
    ASSERT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") >= 1; }, 30000));
    const Region client = session_->clientArea(session_->gameWindow());
    const WindowHandle other = session_->createWindow({client.left + 100, client.top + 100, client.left + 600, client.top + 500},
                                                      DesktopSession::WindowKind::kOrdinary, "Another window");
    session_->raiseWindow(other);
    ASSERT_TRUE(waitFor([&] { return session_->desktop().foregroundWindow() == other; }, 3000));
    const auto raised = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return session_->desktop().foregroundWindow() == session_->gameWindow(); }, 8000))
        << "the game stayed behind";
    const auto waited = std::chrono::steady_clock::now() - raised;
    // One grace period (3 s) passes first; the keeper checks every 500 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(2500));
    EXPECT_TRUE(session_->autoPlayRunning());
    const int pairs = countEvents(session_->events(), "pair_removed");
    EXPECT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") > pairs; }, 15000))
        << "play did not go on";
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, AVanishedGameIsLookedForAndFoundAgain) {
    start({"--seed", "23", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    placeRecorders();
    startAutoPlay();
    ASSERT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") >= 2; }, 30000));
    session_->stopGame();
    EXPECT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 5000)) << status();
    EXPECT_TRUE(waitFor([&] { return !session_->autoPlayRunning(); }, 3000));
    sleepMs(2000);
    EXPECT_TRUE(session_->programRunning());
    EXPECT_EQ(session_->pressesReceived(), 0) << "clicks landed where the game was";

    ASSERT_TRUE(session_->startGame({"--seed", "24", "--slots", "2", "--x", "10", "--y", "30"}));
    EXPECT_TRUE(statusBecomes(ControlCycle::kMonitoring, 20000)) << status();
    startAutoPlay();
    EXPECT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") >= 1; }, 30000));
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, PlayHintRemovesExactlyOnePair) {
    start({"--seed", "25", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    session_->clickProgramButton(skin::kPlayHintButton);
    ASSERT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") == 1; }, 10000));
    sleepMs(3000);
    const auto events = session_->events();
    EXPECT_EQ(countEvents(events, "pair_removed"), 1);
    EXPECT_EQ(countEvents(events, "no_effect"), 0);
    EXPECT_FALSE(session_->autoPlayRunning());
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, WithoutPlayAgainAutoPlayStopsAtTheEndOfTheGame) {
    start({"--layout", "small", "--seed", "11", "--slots", "3", "--x", "10", "--y", "30"},
          "[SPEED]\nPlaySpeed:=1\n[AUTO-PLAY]\nAlwaysPlayAgain:=0\n");
    if (HasFatalFailure()) return;
    startAutoPlay();
    ASSERT_TRUE(waitFor([&] { return countEvents(session_->events(), "dialog_shown") > 0 &&
                                     !session_->autoPlayRunning(); }, 120000));
    sleepMs(2000);
    const auto events = session_->events();
    EXPECT_EQ(countEvents(events, "new_deal"), 0) << "the program played on";
    bool gameOver = false;
    for (const auto& e : events) gameOver = gameOver || e.value("dialog", "") == "game_over";
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, AGameItCannotSeeWholeGetsNoClickUntilItCan) {
    start({"--seed", "26", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    Point origin;
    Region playArea;
    readGameArea(origin, playArea);
    if (HasFatalFailure()) return;
    placeRecorders();
    startAutoPlay();
    ASSERT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") >= 1; }, 30000));
    const Point home{outerRect(session_->gameWindow()).left, outerRect(session_->gameWindow()).top};

    // Waits until the status gives the reason, then for a while: no click reaches the game or
    // anything else; then the obstacle goes and play resumes by itself.
    const auto expectWaitThenResume = [&](const char* reason, const std::function<void()>& clear) {
        EXPECT_TRUE(statusBecomes(reason, 5000)) << status();
        const int before = clicks();
        sleepMs(3000);
        EXPECT_EQ(clicks(), before) << "clicked while: " << reason;
        EXPECT_EQ(status(), reason);
        EXPECT_TRUE(session_->autoPlayRunning());
        clear();
        const int pairs = countEvents(session_->events(), "pair_removed");
        EXPECT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") > pairs; }, 15000))
            << "play did not resume after: " << reason;
        EXPECT_TRUE(statusBecomes(ControlCycle::kPlaying, 2000)) << status();
    };

    // An always-on-top window over a corner of the board, which the foreground keeper cannot lift.
    const ScreenRect game = outerRect(session_->gameWindow());
    const Point corner{game.left + playArea.right, game.top + playArea.top};
    const WindowHandle cover = session_->createWindow({corner.x - 150, corner.y - 20, corner.x + 60, corner.y + 120},
                                                      DesktopSession::WindowKind::kAlwaysOnTop, "Always on top");
    expectWaitThenResume(ControlCycle::kGameCovered, [&] { session_->destroyWindow(cover); });

    // The game's buttons below the screen's bottom edge, its help button still on the screen:
    // the screen ends 50 pixels above the origin, between the two.
    const std::int32_t screenBottom = session_->screenSize().height;
    session_->moveWindow(session_->gameWindow(), {home.x, screenBottom + 50 - origin.y});
    ASSERT_TRUE(waitFor([&] { return outerRect(session_->gameWindow()).top != game.top; }, 3000));
    const ScreenRect moved = outerRect(session_->gameWindow());
    ASSERT_GT(moved.top + playArea.bottom, screenBottom - 1) << "the buttons are still on the screen";
    // The help button's 51 x 51 tracking box around its centre stays on the screen.
    const std::int32_t helpButtonBottom = moved.top + origin.y - area::kOriginFromAnchorY + 25;
    ASSERT_LT(helpButtonBottom, screenBottom) << "the help button is off the screen";
    expectWaitThenResume(ControlCycle::kGamePartlyOffScreen,
                         [&] { session_->moveWindow(session_->gameWindow(), home); });

    EXPECT_EQ(session_->pressesReceived(), 0) << "clicks landed outside the game";
    const auto dealt = session_->deals();
    ASSERT_FALSE(dealt.empty());
    EXPECT_EQ(dealt.back().clicksOnNothing, 0);
    EXPECT_EQ(dealt.back().clicksNoEffect, 0);
    EXPECT_EQ(session_->endProgram(), 0);
}

// The user moves onto Stop while the program clicks a move (at a different moment each time,
// from the first tile's press to past the second tile's), then presses it 120 to 660 ms later,
// as a user reacts. Every press stops AutoPlay, and after the user's move no press of the program
// reaches the display: every press recorded from then on is the user's own, on Stop.
TEST_F(RealDesktop, StopPressedWhileTheProgramClicksStopsItAndTheProgramClicksNoMore) {
    start({"--seed", "31", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    PointerRecorder record(session_->displayName());
    ASSERT_TRUE(record.ready());
    const Point stop = session_->programButtonCentre(skin::kAutoPlayButton);
    const auto isProgramPress = [&](const PointerEvent& e) { return e.kind == PointerEvent::Kind::kPress && e.at != stop; };
    int stopped = 0;
    int programPressesAfterMove = 0;
    constexpr int kTries = 10;
    for (int i = 0; i < kTries; ++i) {
        SCOPED_TRACE("try " + std::to_string(i));
        startAutoPlay();
        if (HasFatalFailure()) return;
        const std::size_t from = record.count();
        ASSERT_TRUE(record.waitUntil([&](const std::vector<PointerEvent>& events) {
            return std::any_of(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(), isProgramPress);
        }, 20000)) << "the program did not click";
        sleepMs(i * 17);
        session_->movePointer(stop);
        std::size_t moved = record.count();
        ASSERT_TRUE(record.waitUntil([&](const std::vector<PointerEvent>& events) {
            for (std::size_t k = from; k < events.size(); ++k) {
                if (events[k].kind == PointerEvent::Kind::kMove && events[k].at == stop) {
                    moved = k;
                    return true;
                }
            }
            return false;
        }, 2000));
        sleepMs(120 + i * 60);
        session_->pressButton(true);
        sleepMs(40);
        session_->pressButton(false);
        const bool off = waitFor([&] { return !session_->autoPlayRunning(); }, 2000);
        stopped += off ? 1 : 0;
        sleepMs(300);
        const auto events = record.events();
        const int after = static_cast<int>(std::count_if(events.begin() + static_cast<std::ptrdiff_t>(moved), events.end(), isProgramPress));
        const int onStop = static_cast<int>(std::count_if(events.begin() + static_cast<std::ptrdiff_t>(moved), events.end(), [&](const PointerEvent& e) {
            return e.kind == PointerEvent::Kind::kPress && e.at == stop;
        }));
        EXPECT_TRUE(off) << "Stop did not stop AutoPlay";
        EXPECT_EQ(after, 0) << "the program clicked after the user's move";
        EXPECT_EQ(onStop, 1) << "presses on Stop besides the user's";
        programPressesAfterMove += after + std::max(onStop - 1, 0);
        if (!off) ASSERT_TRUE(session_->setAutoPlay(false, 10));
    }
    std::printf("Stop pressed during the program's clicks: %d of %d stopped, %d program presses after the user's move\n",
                stopped, kTries, programPressesAfterMove);
    EXPECT_EQ(session_->endProgram(), 0);
}

// Holds of 3.3 s at ten places of the desktop, each after the user has moved there: every one
// stops AutoPlay before it ends (a hold that ends unseen stops nothing), and no press of the
// program reaches the display during a hold.
TEST_F(RealDesktop, EveryHoldOfThreeSecondsStopsAutoPlay) {
    // At speed 2 the steps are 602 ms apart: holds sampled only at the steps stopped late or not at all.
    start({"--seed", "32", "--slots", "2", "--x", "10", "--y", "30"}, "[SPEED]\nPlaySpeed:=2\n");
    if (HasFatalFailure()) return;
    PointerRecorder record(session_->displayName());
    ASSERT_TRUE(record.ready());
    const ScreenRect game = outerRect(session_->gameWindow());
    const ScreenSize screen = session_->screenSize();
    ASSERT_LT(game.bottom + 40, screen.height - 40) << "no free desktop below the game";
    int stopped = 0;
    double slowest = 0;
    constexpr int kHolds = 10;
    for (int i = 0; i < kHolds; ++i) {
        SCOPED_TRACE("hold " + std::to_string(i));
        startAutoPlay();
        if (HasFatalFailure()) return;
        const std::size_t from = record.count();
        ASSERT_TRUE(record.waitUntil([&](const std::vector<PointerEvent>& events) {
            return std::any_of(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(),
                               [](const PointerEvent& e) { return e.kind == PointerEvent::Kind::kPress; });
        }, 20000)) << "the program did not click";
        sleepMs(i * 37);
        const Point place{40 + i * 97, screen.height - 30 - (i % 3) * 5};
        session_->movePointer(place);
        sleepMs(150);
        const std::size_t pressedAt = record.count();
        const auto pressed = std::chrono::steady_clock::now();
        session_->pressButton(true);
        const bool seen = waitFor([&] { return !session_->autoPlayRunning(); }, 3300);
        const double seenMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
        std::this_thread::sleep_until(pressed + std::chrono::milliseconds(3300));
        const std::size_t releasedAt = record.count();
        session_->pressButton(false);
        const bool off = seen || waitFor([&] { return !session_->autoPlayRunning(); }, 1000);
        stopped += off ? 1 : 0;
        if (seen) slowest = std::max(slowest, seenMs);
        const auto events = record.events();
        int presses = 0;
        for (std::size_t k = pressedAt; k < releasedAt && k < events.size(); ++k) {
            presses += events[k].kind == PointerEvent::Kind::kPress ? 1 : 0;
        }
        EXPECT_TRUE(off) << "a hold of 3.3 s at (" << place.x << ", " << place.y << ") did not stop AutoPlay";
        EXPECT_EQ(presses, 1) << "presses during the hold besides the user's";
        if (!off) ASSERT_TRUE(session_->setAutoPlay(false, 10));
    }
    std::printf("holds of 3.3 s: %d of %d stopped AutoPlay, the slowest seen stopped %.0f ms after the press\n", stopped,
                kHolds, slowest);
    EXPECT_EQ(session_->endProgram(), 0);
}

// A signal that ends the program arrives right after one of its presses, before the release: the
// program releases the button, ends with status 0 and leaves the settings file as it was.
TEST_F(RealDesktop, ASignalDuringAClickReleasesTheButtonAndEndsCleanly) {
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({"--seed", "33", "--slots", "2", "--x", "10", "--y", "30"});
        if (HasFatalFailure()) return;
        const std::filesystem::path ini = dir_ / "Kestavo.ini";
        const auto iniWritten = std::filesystem::last_write_time(ini);
        const std::string iniText = readFile(ini);
        startAutoPlay();
        if (HasFatalFailure()) return;
        PointerRecorder record(session_->displayName());
        ASSERT_TRUE(record.ready());
        const pid_t pid = session_->programPid();
        std::atomic<bool> sent{false};
        record.onPress([&] {
            if (!sent.exchange(true)) kill(pid, c.signal);
        });
        ASSERT_TRUE(waitFor([&] { return sent.load(); }, 20000)) << "the program did not click";
        const int status = session_->waitProgramEnd(5000);
        ASSERT_NE(status, -1) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        sleepMs(1000);
        EXPECT_FALSE(session_->desktop().isPhysicalButtonDown(MouseButton::Left)) << "the button stayed down";
        const auto events = record.events();
        const auto presses = std::count_if(events.begin(), events.end(), [](const PointerEvent& e) { return e.kind == PointerEvent::Kind::kPress; });
        const auto releases = std::count_if(events.begin(), events.end(), [](const PointerEvent& e) { return e.kind == PointerEvent::Kind::kRelease; });
        EXPECT_EQ(presses, releases);
        EXPECT_EQ(readFile(ini), iniText);
        EXPECT_EQ(std::filesystem::last_write_time(ini), iniWritten) << "the settings file was written";
        session_.reset();
    }
}

// The X server goes away under the program: it says in one line that the connection to the
// display was lost and ends with a status other than 0.
TEST(ProgramOnALostDisplay, SaysTheConnectionWasLostAndEndsWithAFailure) {
    XServerEnvironment server;
    ASSERT_TRUE(server.start()) << server.failure();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wendrel_lost_display_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path program = dir / "orvane-wendrel";
    std::filesystem::copy_file(WENDREL_PROGRAM, program, std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path output = dir / "program.out";
    pid_t pid = startChildProcess({program.string()}, server.displayName(), output.string());
    {
        // Closed before the server goes: this process keeps no connection to it.
        X11Desktop desktop(server.displayName());
        ASSERT_TRUE(desktop.connected());
        ASSERT_TRUE(waitFor([&] {
            for (WindowHandle w : desktop.topLevelWindows())
                if (desktop.windowTitle(w) == skin::kWindowTitle) return true;
            return false;
        }, 20000)) << "the program's window did not show";
    }
    sleepMs(1000);
    server.stop();
    int status = 0;
    const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    if (!ended) stopChildProcess(pid);
    const std::string text = readFile(output);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status)) << text;
    EXPECT_NE(WIFEXITED(status) ? WEXITSTATUS(status) : 0, 0) << text;
    const std::string line = "orvane-wendrel: the connection to the X display was lost\n";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "said more than once:\n" << text;
}

}  // namespace
