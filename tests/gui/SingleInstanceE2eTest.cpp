// One copy of the program per settings folder: a second start brings the running copy's window to
// the front and ends with one line, and a copy killed with SIGKILL leaves nothing that stops the
// next start.

#include "tests/gui/ProgramFixture.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>

namespace program_e2e {
namespace {

class SingleInstanceE2e : public ProgramE2e {
protected:
    void TearDown() override {
        if (other_ != 0) XDestroyWindow(dpy_, other_);
        ProgramE2e::TearDown();
    }

    // A plain window of another client, made the active one so that it hides nothing but is in front.
    WindowHandle activateAnotherWindow() {
        other_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 200, 150, 0, 0, 0xffffff);
        XStoreName(dpy_, other_, "another program");
        XMapWindow(dpy_, other_);
        XSync(dpy_, False);
        EXPECT_TRUE(waitFor([&] { return desktop_->setForegroundWindow(other_) && desktop_->foregroundWindow() == other_; },
                            5000));
        return other_;
    }

    int countMainWindows() const {
        const std::vector<WindowHandle> windows = desktop_->topLevelWindows();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [&](WindowHandle w) {
            return desktop_->windowTitle(w) == skin::kWindowTitle;
        }));
    }

    ::Window other_ = 0;
};

// Waits for the game-not-found status so the first copy is fully up and holding the settings
// folder before the second copy starts.
TEST_F(SingleInstanceE2e, SecondStartBringsTheRunningCopyToTheFrontAndEnds) {
    startProgram();
    ASSERT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 10000));
    // The ASSERT_NE below catches a failed activation; the EXPECT inside activateAnotherWindow
    // only records it.
    activateAnotherWindow();
    ASSERT_NE(desktop_->foregroundWindow(), window_);

    const fs::path output = dir_ / "second.out";
    const auto started = std::chrono::steady_clock::now();
    // The second copy gets the same program, display and settings; its output goes to a file so
    // its message can be checked.
    pid_t second = startChildProcess({program_.string()}, display_, output.string());
    int status = -1;
    // waitpid with WNOHANG returns 0 while the child runs, so this polls for up to 15 s; `status`
    // is filled only once it returns the child's pid.
    const bool ended = waitFor([&] { return waitpid(second, &status, WNOHANG) == second; }, 15000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A copy still running is stopped here so it does not outlive the test.
    if (!ended) stopChildProcess(second);
    ASSERT_TRUE(ended) << "the second copy kept running";
    std::printf("second start ended after %.2f s\n", seconds);
    RecordProperty("second_start_seconds", std::to_string(seconds));

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string message = readAll(output);
    std::printf("its message: %s", message.c_str());
    // Exactly one newline: the whole message is a single line.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(message, "orvane-wendrel: already running with the settings in " + dir_.string() +
                           "; its window was brought to the front\n");
    EXPECT_TRUE(waitFor([&] { return desktop_->foregroundWindow() == window_; }, 3000))
        << "the running copy's window is not in front";
    // One window with the skin's title: the second copy left none of its own.
    EXPECT_EQ(countMainWindows(), 1);
    // The running copy goes on untouched.
    EXPECT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 2000));
    expectCleanEnd();
}

TEST_F(SingleInstanceE2e, StartsAfterTheRunningCopyWasKilled) {
    startProgram();
    ASSERT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 10000));
    const WindowHandle killedWindow = window_;
    // SIGKILL cannot be caught, so nothing the program would do on exit runs.
    ASSERT_EQ(kill(pid_, SIGKILL), 0);
    int status = -1;
    // Reaps the killed child; setting pid_ to -1 leaves no pid that later code could signal or
    // wait for again.
    ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    // The X server removes a client's windows when its connection closes, which happens some time
    // after the kill.
    ASSERT_TRUE(waitFor([&] { return countMainWindows() == 0; }, 5000)) << "the killed copy's window stayed";
    EXPECT_NE(killedWindow, kNoWindow);

    startProgram();
    // On failure the message shows what the new copy wrote to program.out.
    EXPECT_TRUE(statusBecomes(ControlCycle::kGameNotFound, 10000)) << readAll(dir_ / "program.out");
    EXPECT_EQ(countMainWindows(), 1);
    expectCleanEnd();
}

}  // namespace
}  // namespace program_e2e
