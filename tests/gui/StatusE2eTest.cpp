// What the status line says on the real desktop when the program cannot read the game: a game
// window partly off the screen is named as such, and a press of AutoPlay that cannot start says
// why instead of doing nothing. The program's own window over the game moves off it.

#include <gtest/gtest.h>

#include "tests/gui/RealDesktopFixture.h"

namespace {

// A suite of its own: the fixture class of this file is not the one of the other desktop tests.
class DesktopStatus : public RealDesktop {};


TEST_F(DesktopStatus, AGameStartedPartlyOffTheRightEdgeIsNamedAndAutoPlaySaysWhyItCannotStart) {
    openSession();
    if (HasFatalFailure()) return;
    // The stand-in's window is 800 pixels wide: from x = 600 its right part, with the game's help
    // button, lies beyond the screen's right edge.
    ASSERT_TRUE(session_->startGame({"--seed", "5", "--slots", "2", "--x", "600", "--y", "30"}));
    ASSERT_TRUE(session_->startProgram());
    const ScreenRect game = outerRect(session_->gameWindow());
    ASSERT_GT(game.right, session_->screenSize().width);
    EXPECT_TRUE(statusBecomes(ControlCycle::kGamePartlyOffScreen, 20000)) << status();

    session_->clickProgramButton(skin::kAutoPlayButton);
    session_->movePointer({2, 1020});
    EXPECT_TRUE(statusBecomes(ControlCycle::kOffScreenToPlay, 1500)) << status();
    EXPECT_FALSE(session_->autoPlayRunning());
    // The reason stays a few seconds, then the state's own text is back; nothing was clicked.
    EXPECT_TRUE(statusBecomes(ControlCycle::kGamePartlyOffScreen, 5000)) << status();
    EXPECT_EQ(clicks(), 0);

    // On the screen the game is found and played.
    session_->moveWindow(session_->gameWindow(), {10, 30});
    ASSERT_TRUE(statusBecomes(ControlCycle::kMonitoring, 20000)) << status();
    startAutoPlay();
    EXPECT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") >= 1; }, 30000));
    EXPECT_EQ(session_->endProgram(), 0);
}

// The program's window over the game's board (as on a small screen, where it opens there): it
// moves itself beside the game, but never while the user holds a button (a drag).
TEST_F(DesktopStatus, TheProgramMovesItsWindowOffTheGameButNotDuringADrag) {
    start({"--seed", "5", "--slots", "2", "--x", "10", "--y", "30"});
    if (HasFatalFailure()) return;
    Point origin;
    Region playArea;
    readGameArea(origin, playArea);
    if (HasFatalFailure()) return;
    const ScreenRect game = outerRect(session_->gameWindow());
    const Region playOnScreen{game.left + playArea.left, game.top + playArea.top, game.left + playArea.right,
                              game.top + playArea.bottom};
    const WindowHandle program = session_->programWindow();
    const auto programRegion = [&] {
        const ScreenRect r = outerRect(program);
        return Region{r.left, r.top, r.right - 1, r.bottom - 1};
    };
    const Point overBoard{playOnScreen.left + 200, playOnScreen.top + 100};

    // Moved over the board while a button is held: it stays there until the button is released.
    session_->pressButton(true);
    session_->moveWindow(program, overBoard);
    ASSERT_TRUE(waitFor([&] { return regionsOverlap(programRegion(), playOnScreen); }, 3000));
    const Region held = programRegion();
    sleepMs(2000);
    EXPECT_EQ(programRegion(), held) << "moved while the button was held";
    session_->pressButton(false);
    EXPECT_TRUE(waitFor([&] { return !regionsOverlap(programRegion(), playOnScreen); }, 3000))
        << "the window stays over the game";
    const Region placed = programRegion();
    EXPECT_GE(placed.left, 0);
    EXPECT_LE(placed.right, session_->screenSize().width - 1);
    EXPECT_TRUE(statusBecomes(ControlCycle::kMonitoring, 3000)) << status();
    // Played from there: nothing covers the game.
    startAutoPlay();
    EXPECT_TRUE(waitFor([&] { return countEvents(session_->events(), "pair_removed") >= 1; }, 30000));
    EXPECT_TRUE(session_->setAutoPlay(false, 10));
    EXPECT_EQ(session_->endProgram(), 0);
}

}  // namespace
