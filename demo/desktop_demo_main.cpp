// The main job: the stand-in game and the real program side by side on an X display. The demo
// presses AutoPlay on the program's window like a user, lets it play a few seeded games, prints
// a line per game from the game's event log, saves a screenshot at the end of each game, and
// ends both programs. With DISPLAY set it plays visibly there; otherwise on its own Xvfb.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>
#include <string>
#include <thread>

#include "demo/DesktopSession.h"
#include "imaging/PngCodec.h"
#include "platform/x11/X11Desktop.h"
#include "ui/SkinLayout.h"

#ifndef WENDREL_PROGRAM
#error "WENDREL_PROGRAM must name the orvane-wendrel executable"
#endif
#ifndef ORCHAL_BINARY
#error "ORCHAL_BINARY must name the orchal executable"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 50;
constexpr int kStoppedPolls = 40;  // 2 s

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Resident memory (MB) and CPU time (s) of a process, from /proc.
struct ProcessUse {
    double residentMb = 0;
    double cpuSeconds = 0;
};

ProcessUse readProcessUse(pid_t pid) {
    ProcessUse use;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) use.residentMb = std::atof(line.c_str() + 6) / 1024.0;
    }
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // Fields after the command name (which ends with the last ')'): utime and stime are the
    // 12th and 13th of them.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12) ticks += std::atof(field.c_str());
    }
    use.cpuSeconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    return use;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Orvane Wendrel demo: the program plays the stand-in game on an X display"};
    int games = 3;
    std::uint32_t seed = 1;
    int slots = 2;
    int speed = 1;
    int gameMinutes = 15;
    std::string outDir = "build/demo";
    bool ownDisplay = false;
    app.add_option("--games", games, "games to play")->check(CLI::Range(1, 1000));
    app.add_option("--seed", seed, "seed of the stand-in's deals");
    app.add_option("--slots", slots, "holding slots")->check(CLI::Range(1, 3));
    app.add_option("--speed", speed, "the program's play speed, 1 (fast) to 10")->check(CLI::Range(1, 10));
    app.add_option("--out", outDir, "folder for the screenshots and the programs' files");
    app.add_option("--game-minutes", gameMinutes, "a game that takes longer counts as stalled")->check(CLI::Range(1, 600));
    app.add_flag("--own-display", ownDisplay, "play on a private Xvfb even when DISPLAY is set");
    bool planAhead = false;
    app.add_flag("--plan-ahead", planAhead, "the program plans ahead with the holding slots (\"PlanAhead:\" in its ini file)");
    CLI11_PARSE(app, argc, argv);

    SessionOptions options;
    const char* display = std::getenv("DISPLAY");
    if (!ownDisplay && display != nullptr) options.display = display;
    options.workDirectory = std::filesystem::absolute(outDir);
    options.program = WENDREL_PROGRAM;
    options.orchal = ORCHAL_BINARY;
    options.iniText = "[SPEED]\nPlaySpeed:=" + std::to_string(speed) + "\n";
    if (planAhead) options.iniText += "[GAME]\nPlanAhead:=1\n";
    std::printf("Starting the stand-in game and the program on %s ...\n",
                options.display.empty() ? "a private X server (Xvfb)" : options.display.c_str());
    std::fflush(stdout);
    DesktopSession session(options);
    if (!session.ready()) {
        std::fprintf(stderr, "demo: %s\n", session.failure().c_str());
        return 1;
    }
    if (!session.startGame({"--seed", std::to_string(seed), "--slots", std::to_string(slots), "--x", "10", "--y", "30"})) {
        std::fprintf(stderr, "demo: the stand-in game showed no window\n");
        return 1;
    }
    if (!session.startProgram()) {
        std::fprintf(stderr, "demo: the program showed no window\n%s", session.programOutput().c_str());
        return 1;
    }
    // On its own display the demo covers the free screen around the game with windows that
    // count the presses they receive: a click that strays from the game lands on one of them.
    const bool recording = options.display.empty();
    if (recording) {
        const ScreenRect game = session.desktop().windowRect(session.gameWindow()).value_or(ScreenRect{});
        const ScreenSize screen = session.screenSize();
        const Region program = session.programClientArea();
        constexpr auto kRecorder = DesktopSession::WindowKind::kRecorder;
        session.createWindow({game.right + 4, program.bottom + 8, screen.width - 1, screen.height - 1}, kRecorder, "recorder");
        session.createWindow({0, game.bottom + 4, game.right + 3, screen.height - 1}, kRecorder, "recorder");
    }
    if (!session.setAutoPlay(true, 30)) {
        std::fprintf(stderr, "demo: the program did not start AutoPlay (it did not find the game)\n");
        return 1;
    }
    const ProcessUse before = readProcessUse(session.programPid());
    std::printf("AutoPlay pressed: playing %d game%s, seed %u, %d slot%s, speed %d%s\n", games, games == 1 ? "" : "s",
                seed, slots, slots == 1 ? "" : "s", speed, planAhead ? ", planning ahead" : "");
    std::fflush(stdout);

    int reported = 0;
    int cleared = 0;
    int failures = 0;
    auto gameStart = Clock::now();
    int stoppedPolls = 0;
    while (reported < games) {
        sleepMs(kPollMs);
        const std::vector<DealSummary> deals = session.deals();
        while (reported < games && reported < static_cast<int>(deals.size()) &&
               deals[static_cast<std::size_t>(reported)].ended) {
            const DealSummary& deal = deals[static_cast<std::size_t>(reported)];
            ++reported;
            const std::string shot = (options.workDirectory / ("game-" + std::to_string(reported) + ".png")).string();
            const bool saved = writePngFile(shot, session.grabScreen());
            cleared += deal.cleared ? 1 : 0;
            failures += deal.clicksOnNothing + deal.clicksNoEffect;
            std::printf("game %d  %-11s  %3d pairs  %4d clicks  %d on nothing  %d without effect  %6.1f s  %s\n",
                        reported, deal.cleared ? "cleared" : "not cleared", deal.pairs, deal.clicks,
                        deal.clicksOnNothing, deal.clicksNoEffect, deal.seconds, saved ? shot.c_str() : "(no screenshot)");
            std::fflush(stdout);
            gameStart = Clock::now();
        }
        if (reported >= games) break;
        const auto fail = [&](const std::string& why) {
            const std::string shot = (options.workDirectory / "failure.png").string();
            writePngFile(shot, session.grabScreen());
            std::fprintf(stderr, "demo: %s (screen: %s)\n", why.c_str(), shot.c_str());
            return 1;
        };
        if (!session.gameRunning() || !session.programRunning()) {
            return fail(std::string("the ") + (session.gameRunning() ? "program" : "stand-in game") + " ended during game " +
                        std::to_string(reported + 1));
        }
        // The button's look is read from the screen; a repaint in progress is not a stop.
        stoppedPolls = session.autoPlayRunning() ? 0 : stoppedPolls + 1;
        if (stoppedPolls > kStoppedPolls) {
            return fail("AutoPlay stopped during game " + std::to_string(reported + 1));
        }
        if (Clock::now() - gameStart > std::chrono::minutes(gameMinutes)) {
            return fail("game " + std::to_string(reported + 1) + " stalled (no end after " + std::to_string(gameMinutes) +
                        " minutes)");
        }
    }

    const ProcessUse after = readProcessUse(session.programPid());
    std::printf("program: resident memory %.1f MB when AutoPlay started, %.1f MB after %d game%s; CPU %.1f s (%.2f s per game)\n",
                before.residentMb, after.residentMb, games, games == 1 ? "" : "s", after.cpuSeconds - before.cpuSeconds,
                (after.cpuSeconds - before.cpuSeconds) / games);

    // Stop AutoPlay like a user, then end both programs.
    const bool stopped = session.setAutoPlay(false, 10);
    session.stopGame();
    const int status = session.endProgram();
    std::printf("%d of %d games cleared, %d clicks on nothing or without effect", cleared, games, failures);
    if (recording) std::printf(", %d outside the game", session.pressesReceived());
    std::printf("; program ended with %s\n", status == 0 ? "exit code 0" : "an error");
    return status == 0 && stopped ? 0 : 1;
}
