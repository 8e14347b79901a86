#pragma once
// The fixture of the tests in which the real program plays the stand-in on the suite's own Xvfb
// and openbox: the session, the program's status text, windows of the test's own around the game
// that count stray presses, and waiting for deals to end.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ControlCycle.h"
#include "demo/DesktopSession.h"
#include "platform/x11/X11Desktop.h"
#include "recognition/GameAreaLocator.h"
#include "recognition/GameVisibility.h"
#include "tests/gui/LocalGameReading.h"
#include "tests/gui/SlotReader.h"
#include "tests/support/TestXServer.h"
#include "ui/SkinLayout.h"
#include "xsession/ChildProcess.h"

#ifndef WENDREL_PROGRAM
#error "WENDREL_PROGRAM must name the orvane-wendrel executable"
#endif
#ifndef ORCHAL_BINARY
#error "ORCHAL_BINARY must name the orchal executable"
#endif

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int countEvents(const std::vector<nlohmann::json>& events, const std::string& kind) {
    int n = 0;
    for (const auto& e : events) n += e.value("event", "") == kind ? 1 : 0;
    return n;
}

class RealDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        XServerEnvironment* server = testXServer();
        ASSERT_TRUE(server->ready()) << server->failure();
        setenv("DISPLAY", server->displayName().c_str(), 1);
        ASSERT_TRUE(initTextRendering());
        dir_ = std::filesystem::temp_directory_path() /
               ("wendrel_desktop_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        if (session_ && HasFailure()) std::printf("program output:\n%s\n", session_->programOutput().c_str());
        session_.reset();
        std::filesystem::remove_all(dir_);
    }

    static constexpr const char* kFastPlay = "[SPEED]\nPlaySpeed:=1\n";

    // The program with these ini settings (fast play by default) and the stand-in with these
    // arguments.
    void start(const std::vector<std::string>& gameArguments, const std::string& ini = kFastPlay) {
        openSession(ini);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(session_->startGame(gameArguments));
        ASSERT_TRUE(session_->startProgram());
        ASSERT_TRUE(statusBecomes(ControlCycle::kMonitoring, 20000)) << "the program did not find the game";
    }

    // A session on the suite's display (or on `display`) with the program's ini file; nothing
    // started yet.
    void openSession(const std::string& ini = kFastPlay, const std::string& display = {}) {
        SessionOptions options;
        options.display = display.empty() ? testXServer()->displayName() : display;
        options.workDirectory = dir_;
        options.program = WENDREL_PROGRAM;
        options.orchal = ORCHAL_BINARY;
        options.iniText = ini;
        session_ = std::make_unique<DesktopSession>(options);
        ASSERT_TRUE(session_->ready()) << session_->failure();
        session_->movePointer({2, 1020});
    }

    std::string status() { return readSlotText(session_->grab(session_->programClientArea()), kStatusSlot, statusTexts()); }
    bool statusBecomes(const std::string& expected, int ms) {
        return waitFor([&] { return status() == expected; }, ms);
    }

    void startAutoPlay() { ASSERT_TRUE(session_->setAutoPlay(true, 10)) << "AutoPlay did not start"; }

    // Windows of the test's own around the game that count the presses they receive: a strip
    // right of the game and one below it.
    void placeRecorders() {
        const ScreenRect game = outerRect(session_->gameWindow());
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
    void readGameArea(Point& origin, Region& area) {
        LocalGameReading reading(session_->desktop(), session_->desktop(), session_->programWindow());
        ASSERT_TRUE(reading.locate(10000));
        origin = reading.screen.gameAreaOrigin();
        area = playArea(origin);
    }

    int clicks() { return countEvents(session_->events(), "click"); }

    ScreenRect outerRect(WindowHandle window) { return session_->desktop().windowRect(window).value_or(ScreenRect{}); }

    // Waits until `count` deals have ended; false when one stalls.
    bool playDeals(std::size_t count, int msPerDeal) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!waitFor([&] {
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

}  // namespace
