// The real program playing the stand-in game on the suite's own Xvfb and openbox, both as their
// own processes, driven like a user: AutoPlay over seeded deals with the game in several places,
// the user's held mouse button, another window raised over the game, the game's window killed
// and started again, Play Hint, and the end-of-game stop.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ControlCycle.h"
#include "demo/DesktopSession.h"
#include "platform/EventPump.h"
#include "platform/SystemClock.h"
#include "platform/x11/X11Desktop.h"
#include "recognition/GameAreaLocator.h"
#include "recognition/GameScreen.h"
#include "tests/gui/SlotReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/XServerEnvironment.h"
#include "ui/SkinLayout.h"
#include "util/Random.h"

#ifndef WENDREL_PROGRAM
#error "WENDREL_PROGRAM must name the orvane-wendrel executable"
#endif
#ifndef ORCHAL_BINARY
#error "ORCHAL_BINARY must name the orchal executable"
#endif

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int CountEvents(const std::vector<nlohmann::json>& events, const std::string& kind) {
    int n = 0;
    for (const auto& e : events) n += e.value("event", "") == kind ? 1 : 0;
    return n;
}

class RealDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        XServerEnvironment* server = TestXServer();
        ASSERT_TRUE(server->ready()) << server->failure();
        setenv("DISPLAY", server->displayName().c_str(), 1);
        ASSERT_TRUE(InitTextRendering());
        dir_ = std::filesystem::temp_directory_path() /
               ("wendrel_desktop_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (session_ && HasFailure()) std::printf("program output:\n%s\n", session_->programOutput().c_str());
        session_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The program with these ini settings (fast play by default) and the stand-in with these
    // arguments.
    void Start(const std::vector<std::string>& gameArguments, const std::string& ini = "[SPEED]\nPlaySpeed:=1\n") {
        SessionOptions options;
        options.display = TestXServer()->displayName();
        options.workDirectory = dir_;
        options.program = WENDREL_PROGRAM;
        options.orchal = ORCHAL_BINARY;
        options.iniText = ini;
        session_ = std::make_unique<DesktopSession>(options);
        ASSERT_TRUE(session_->ready()) << session_->failure();
        session_->movePointer({2, 1020});
        ASSERT_TRUE(session_->startGame(gameArguments));
        ASSERT_TRUE(session_->startProgram());
        ASSERT_TRUE(StatusBecomes(ControlCycle::kMonitoring, 20000)) << "the program did not find the game";
    }

    std::string Status() { return ReadSlotText(session_->grab(session_->programClientArea()), kStatusSlot, StatusTexts()); }
    bool StatusBecomes(const std::string& expected, int ms) {
        return WaitFor([&] { return Status() == expected; }, ms);
    }

    void StartAutoPlay() { ASSERT_TRUE(session_->setAutoPlay(true, 10)) << "AutoPlay did not start"; }

    // Windows of the test's own around the game that count the presses they receive: a strip
    // right of the game and one below it.
    void PlaceRecorders() {
        const ScreenRect game = OuterRect(session_->gameWindow());
        const ScreenSize screen = session_->screenSize();
        const Region program = session_->programClientArea();
        constexpr auto kRecorder = DesktopSession::WindowKind::kRecorder;
        if (game.right + 4 < program.left - 4)
            recorders_.push_back(session_->createWindow({game.right + 4, 400, program.left - 4, screen.height - 1}, kRecorder, "recorder"));
        if (game.bottom + 4 < screen.height - 4)
            recorders_.push_back(session_->createWindow({0, game.bottom + 4, game.right, screen.height - 1}, kRecorder, "recorder"));
    }

    // The game area's origin (relative to the game window's outer frame) and the part of the game
    // that automatic play reads and clicks, as the recognition finds them in this process.
    void ReadGameArea(Point& origin, Region& playArea) {
        SystemClock clock;
        NullEventPump pump;
        PseudoRandom random(1);
        Settings settings;
        Engine engine;
        GameScreen screen({session_->desktop(), session_->desktop(), clock, pump, random}, engine, settings);
        screen.windowFinder().setOwnMainWindow(session_->programWindow());
        ASSERT_TRUE(WaitFor([&] {
            screen.scanScreen();
            return screen.hasGameArea();
        }, 10000));
        origin = screen.gameAreaOrigin();
        playArea = PlayArea(origin);
    }

    int Clicks() { return CountEvents(session_->events(), "click"); }

    ScreenRect OuterRect(WindowHandle window) {
        ScreenRect r{};
        session_->desktop().windowRect(window, r);
        return r;
    }

    // Waits until `count` deals have ended; false when one stalls.
    bool PlayDeals(std::size_t count, int msPerDeal) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!WaitFor([&] {
                    const auto deals = session_->deals();
                    return deals.size() > i && deals[i].ended;
                }, msPerDeal))
                return false;
        }
        return true;
    }

    std::filesystem::path dir_;
    std::unique_ptr<DesktopSession> session_;
    std::vector<WindowHandle> recorders_;
};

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
        Start({"--layout", "small", "--seed", std::to_string(c.seed), "--slots", std::to_string(c.slots), "--x",
               std::to_string(c.at.x), "--y", std::to_string(c.at.y)});
        if (HasFatalFailure()) return;
        PlaceRecorders();
        if (c.overlapped) {
            const Region client = session_->clientArea(session_->gameWindow());
            session_->createWindow({client.left + 40, client.top + 30, client.left + 240, client.top + 150},
                                   DesktopSession::WindowKind::kOrdinary,
                                   "A window over the board");
            Sleep(500);
        }
        StartAutoPlay();
        ASSERT_TRUE(PlayDeals(2, 180000)) << "a deal did not end";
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

TEST_F(RealDesktop, HoldingTheMouseButtonStopsAutoPlay) {
    Start({"--seed", "21", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    StartAutoPlay();
    ASSERT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "pair_removed") >= 2; }, 30000));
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
        stopped = WaitFor([&] {
            held = held && session_->desktop().isPhysicalButtonDown(MouseButton::Left);
            return !held || !session_->autoPlayRunning();
        }, 3000 + 1500) && held;
        if (held) std::this_thread::sleep_until(pressed + std::chrono::milliseconds(3500));
        session_->pressButton(false);
        Sleep(200);
    }
    ASSERT_TRUE(held) << "every hold was released by the program's own clicks";
    ASSERT_TRUE(stopped) << "AutoPlay kept running under a held button";
    const int pairs = CountEvents(session_->events(), "pair_removed");
    EXPECT_TRUE(StatusBecomes(ControlCycle::kMonitoring, 3000));
    Sleep(2000);
    EXPECT_EQ(CountEvents(session_->events(), "pair_removed"), pairs) << "play went on after the stop";
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, TheGameComesBackToTheFrontAfterTheGracePeriod) {
    Start({"--seed", "22", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    StartAutoPlay();
    ASSERT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "pair_removed") >= 1; }, 30000));
    const Region client = session_->clientArea(session_->gameWindow());
    const WindowHandle other = session_->createWindow({client.left + 100, client.top + 100, client.left + 600, client.top + 500},
                                                      DesktopSession::WindowKind::kOrdinary, "Another window");
    session_->raiseWindow(other);
    ASSERT_TRUE(WaitFor([&] { return session_->desktop().foregroundWindow() == other; }, 3000));
    const auto raised = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return session_->desktop().foregroundWindow() == session_->gameWindow(); }, 8000))
        << "the game stayed behind";
    const auto waited = std::chrono::steady_clock::now() - raised;
    // One grace period (3 s) passes first; the keeper checks every 500 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(2500));
    EXPECT_TRUE(session_->autoPlayRunning());
    const int pairs = CountEvents(session_->events(), "pair_removed");
    EXPECT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "pair_removed") > pairs; }, 15000))
        << "play did not go on";
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, AVanishedGameIsLookedForAndFoundAgain) {
    Start({"--seed", "23", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    PlaceRecorders();
    StartAutoPlay();
    ASSERT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "pair_removed") >= 2; }, 30000));
    session_->stopGame();
    EXPECT_TRUE(StatusBecomes(ControlCycle::kGameNotFound, 5000)) << Status();
    EXPECT_TRUE(WaitFor([&] { return !session_->autoPlayRunning(); }, 3000));
    Sleep(2000);
    EXPECT_TRUE(session_->programRunning());
    EXPECT_EQ(session_->pressesReceived(), 0) << "clicks landed where the game was";

    ASSERT_TRUE(session_->startGame({"--seed", "24", "--slots", "2", "--x", "10", "--y", "30"}));
    EXPECT_TRUE(StatusBecomes(ControlCycle::kMonitoring, 20000)) << Status();
    StartAutoPlay();
    EXPECT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "pair_removed") >= 1; }, 30000));
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, PlayHintRemovesExactlyOnePair) {
    Start({"--seed", "25", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    session_->clickProgramButton(skin::kPlayHintButton);
    ASSERT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "pair_removed") == 1; }, 10000));
    Sleep(3000);
    const auto events = session_->events();
    EXPECT_EQ(CountEvents(events, "pair_removed"), 1);
    EXPECT_EQ(CountEvents(events, "no_effect"), 0);
    EXPECT_FALSE(session_->autoPlayRunning());
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, WithoutPlayAgainAutoPlayStopsAtTheEndOfTheGame) {
    Start({"--layout", "small", "--seed", "11", "--slots", "3", "--x", "10", "--y", "30"},
          "[SPEED]\nPlaySpeed:=1\n[AUTO-PLAY]\nAlwaysPlayAgain:=0\n");
    if (HasFatalFailure()) return;
    StartAutoPlay();
    ASSERT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "dialog_shown") > 0 &&
                                     !session_->autoPlayRunning(); }, 120000));
    Sleep(2000);
    const auto events = session_->events();
    EXPECT_EQ(CountEvents(events, "new_deal"), 0) << "the program played on";
    bool gameOver = false;
    for (const auto& e : events) gameOver = gameOver || e.value("dialog", "") == "game_over";
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(session_->endProgram(), 0);
}

TEST_F(RealDesktop, AGameItCannotSeeWholeGetsNoClickUntilItCan) {
    Start({"--seed", "26", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    Point origin;
    Region playArea;
    ReadGameArea(origin, playArea);
    if (HasFatalFailure()) return;
    PlaceRecorders();
    StartAutoPlay();
    ASSERT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "pair_removed") >= 1; }, 30000));
    const Point home{OuterRect(session_->gameWindow()).left, OuterRect(session_->gameWindow()).top};

    // Waits until the status gives the reason, then for a while: no click reaches the game or
    // anything else; then the obstacle goes and play resumes by itself.
    const auto expectWaitThenResume = [&](const char* reason, const std::function<void()>& clear) {
        EXPECT_TRUE(StatusBecomes(reason, 5000)) << Status();
        const int clicks = Clicks();
        Sleep(3000);
        EXPECT_EQ(Clicks(), clicks) << "clicked while: " << reason;
        EXPECT_EQ(Status(), reason);
        EXPECT_TRUE(session_->autoPlayRunning());
        clear();
        const int pairs = CountEvents(session_->events(), "pair_removed");
        EXPECT_TRUE(WaitFor([&] { return CountEvents(session_->events(), "pair_removed") > pairs; }, 15000))
            << "play did not resume after: " << reason;
        EXPECT_EQ(Status(), ControlCycle::kPlaying);
    };

    // An always-on-top window over a corner of the board, which the foreground keeper cannot lift.
    const ScreenRect game = OuterRect(session_->gameWindow());
    const Point corner{game.left + playArea.right, game.top + playArea.top};
    const WindowHandle cover = session_->createWindow({corner.x - 150, corner.y - 20, corner.x + 60, corner.y + 120},
                                                      DesktopSession::WindowKind::kAlwaysOnTop, "Always on top");
    expectWaitThenResume(ControlCycle::kGameCovered, [&] { session_->destroyWindow(cover); });

    // The game's buttons below the screen's bottom edge, its help button still on the screen:
    // the screen ends 50 pixels above the origin, between the two.
    const std::int32_t screenBottom = session_->screenSize().height;
    session_->moveWindow(session_->gameWindow(), {home.x, screenBottom + 50 - origin.y});
    ASSERT_TRUE(WaitFor([&] { return OuterRect(session_->gameWindow()).top != game.top; }, 3000));
    const ScreenRect moved = OuterRect(session_->gameWindow());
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

}  // namespace
