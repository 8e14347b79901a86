// The real program playing the stand-in game on the suite's own Xvfb and openbox, both as their
// own processes, driven like a user: AutoPlay over seeded deals with the game in several places,
// the user's held mouse button, another window raised over the game, the game's window killed
// and started again, Play Hint, the end-of-game stop, and a game partly off the screen or under
// an always-on-top window.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/RealDesktopFixture.h"

namespace {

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

// The stand-in in its browser look (a Chromium-like window on X11, site pages between games): the
// program measures the page area in the window's pixels, takes the window for a fitted browser
// window, and so plays the site's pages through the home icon as in a real browser.
TEST_F(RealDesktop, InTheBrowserLookAutoPlayGoesFromGameToGameThroughTheSitePages) {
    Start({"--browser", "--layout", "small", "--seed", "14", "--slots", "2", "--x", "0", "--y", "0"});
    if (HasFatalFailure()) return;
    PlaceRecorders();
    StartAutoPlay();
    ASSERT_TRUE(PlayDeals(2, 180000)) << "a deal did not end";
    ASSERT_TRUE(WaitFor([&] { return session_->deals().size() > 2; }, 60000)) << "the site's pages after the second deal stalled";
    const auto events = session_->events();
    EXPECT_GE(CountEvents(events, "site_page_shown"), 4);  // two pages after each deal
    for (const DealSummary& deal : session_->deals()) EXPECT_EQ(deal.clicksOnNothing, 0);
    EXPECT_EQ(session_->pressesReceived(), 0) << "clicks landed outside the game";
    EXPECT_EQ(session_->endProgram(), 0);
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
        EXPECT_TRUE(StatusBecomes(ControlCycle::kPlaying, 2000)) << Status();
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
