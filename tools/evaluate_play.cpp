// Plays seeded deals of the stand-in game with the engine's two decision modes, without pixels:
// each decision sees the board as the reading would give it (tools/StandInReading.h), runs
// through Engine::decide and its solver thread as in the control cycle, and its clicks go to
// the game's model; when the game shows its SHUFFLE button (no click can change anything), the
// engine presses it as it does on the screen. A deal ends cleared, or when the engine has no
// move (it would press the game's hint in vain, then start a new game). Prints, per mode and
// slot count, the deals cleared (also those cleared without a shuffle), the tiles left on
// average, the shuffles, and the time per decision (mean, 99th percentile, slowest, and how many
// took longer than the engine's decision time).

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"
#include "solver/Engine.h"
#include "tools/StandInReading.h"

namespace {

constexpr Point kOrigin{25, 605};
constexpr int kMoveLimit = 1000;  // far more than a deal's moves; a guard against a loop
constexpr std::int32_t kShuffleButton = 15;  // the screen-state position (and action) of SHUFFLE

struct DealOutcome {
    bool cleared = false;
    int tilesLeft = 0;
    int moves = 0;
    int shuffles = 0;
    int badClicks = 0;     // clicks on no free tile, or without effect
    std::vector<double> decisionMs;
};

// The screen state of the running board: the hint and new-game buttons, the slot row, and the
// SHUFFLE button when the game shows it.
std::string boardState(const orchal::Game& game) {
    std::string state(40, '.');
    state[23] = 'X';
    state[24] = 'X';
    state[game.slotCount() == 3 ? 36 : game.slotCount() == 2 ? 35 : 29] = 'X';
    if (game.shuffleShown()) state[15] = 'X';
    return state;
}

// The board tile whose reference point is p, or -1.
int tileAt(const orchal::Game& game, Point p) {
    const auto& tiles = game.tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].onBoard && orchal::placeGeometry(tiles[i].place, kOrigin).reference == p) return static_cast<int>(i);
    }
    return -1;
}

// One click as the game takes it; false when it hits no tile or changes nothing.
bool click(orchal::Game& game, Point p) {
    const int tile = tileAt(game, p);
    return tile >= 0 && !game.clickTile(tile).empty();
}

DealOutcome playDeal(std::uint32_t seed, int slots, orchal::LayoutKind layout, bool planAhead) {
    orchal::GameConfig config;
    config.layout = layout;
    config.seed = seed;
    config.slots = slots;
    config.seasonInfo = false;
    orchal::Game game(config);
    Engine engine;
    engine.setPlanAhead(planAhead);

    DealOutcome out;
    while (!game.won() && out.moves + out.shuffles < kMoveLimit) {
        const std::string state = boardState(game);
        engine.readBoard() = standInReading(game, kOrigin, planAhead);
        const auto started = std::chrono::steady_clock::now();
        engine.decide(state);
        engine.waitForSearch();
        const std::vector<std::int32_t> actions = engine.decide(state);
        if (actions == std::vector<std::int32_t>{kShuffleButton}) {
            game.press({orchal::Target::Shuffle});
            ++out.shuffles;
            continue;
        }
        out.decisionMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        if (actions != std::vector<std::int32_t>{kActionPlayMove}) break;  // no move: hint, then a new game
        ++out.moves;
        const PairClicks move = engine.move();
        bool played = click(game, move.first);
        if (played && move.second != kNoPoint) played = click(game, move.second);
        if (!played) {
            ++out.badClicks;
            break;
        }
    }
    out.cleared = game.won();
    out.tilesLeft = game.remaining();
    return out;
}

struct Tally {
    int deals = 0;
    int cleared = 0;
    int clearedWithoutShuffle = 0;
    long tilesLeft = 0;
    long moves = 0;
    long shuffles = 0;
    long badClicks = 0;
    std::vector<double> decisionMs;

    double meanMs() const {
        double sum = 0;
        for (double ms : decisionMs) sum += ms;
        return decisionMs.empty() ? 0.0 : sum / static_cast<double>(decisionMs.size());
    }
    // The time that `share` of the decisions took at most.
    double quantileMs(double share) {
        if (decisionMs.empty()) return 0.0;
        const auto k = static_cast<std::size_t>(share * static_cast<double>(decisionMs.size() - 1));
        std::nth_element(decisionMs.begin(), decisionMs.begin() + static_cast<std::ptrdiff_t>(k), decisionMs.end());
        return decisionMs[k];
    }
    long overTime() const {
        const double limit = std::chrono::duration<double, std::milli>(kDecisionTime).count();
        return std::count_if(decisionMs.begin(), decisionMs.end(), [&](double ms) { return ms > limit; });
    }
};

Tally playDeals(std::uint32_t firstSeed, int deals, int slots, orchal::LayoutKind layout, bool planAhead, int jobs) {
    std::vector<DealOutcome> outcomes(static_cast<std::size_t>(deals));
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < deals; i = next++) {
            outcomes[static_cast<std::size_t>(i)] = playDeal(firstSeed + static_cast<std::uint32_t>(i), slots, layout, planAhead);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();

    Tally tally;
    for (const DealOutcome& o : outcomes) {
        ++tally.deals;
        tally.cleared += o.cleared ? 1 : 0;
        tally.clearedWithoutShuffle += o.cleared && o.shuffles == 0 ? 1 : 0;
        tally.shuffles += o.shuffles;
        tally.tilesLeft += o.tilesLeft;
        tally.moves += o.moves;
        tally.badClicks += o.badClicks;
        tally.decisionMs.insert(tally.decisionMs.end(), o.decisionMs.begin(), o.decisionMs.end());
    }
    return tally;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays seeded stand-in deals with the engine's decision modes and reports how they end"};
    int deals = 1000;
    std::uint32_t seed = 1000;
    std::vector<int> slotCounts{1, 2, 3};
    std::string mode = "both";
    std::string layoutName = "pyramid";
    int jobs = 1;
    app.add_option("--deals", deals, "deals per mode and slot count")->check(CLI::Range(1, 1000000));
    app.add_option("--seed", seed, "seed of the first deal; the others follow it");
    app.add_option("--slots", slotCounts, "slot counts to play")->check(CLI::Range(1, 3));
    app.add_option("--mode", mode, "highest, plan-ahead or both")->check(CLI::IsMember({"highest", "plan-ahead", "both"}));
    app.add_option("--layout", layoutName, "pyramid or small")->check(CLI::IsMember({"pyramid", "small"}));
    app.add_option("--jobs", jobs, "deals played at once (times per move grow with more)")->check(CLI::Range(1, 64));
    CLI11_PARSE(app, argc, argv);
    const orchal::LayoutKind layout = *orchal::layoutFromName(layoutName);

    std::printf("%d %s deals per row from seed %u\n", deals, layoutName.c_str(), seed);
    std::printf("%-10s  %5s  %15s  %17s  %10s  %6s  %8s  %7s  %7s  %10s  %9s  %3s\n", "mode", "slots", "cleared",
                "without shuffle", "tiles left", "moves", "shuffles", "mean ms", "p99 ms", "slowest ms",
                "over time", "bad");
    for (const bool planAhead : {false, true}) {
        if ((mode == "highest" && planAhead) || (mode == "plan-ahead" && !planAhead)) continue;
        for (const int slots : slotCounts) {
            Tally t = playDeals(seed, deals, slots, layout, planAhead, jobs);
            std::printf("%-10s  %5d  %6d (%5.1f %%)  %8d (%5.1f %%)  %10.2f  %6.1f  %8.2f  %7.2f  %7.2f  %10.1f  %9ld  %3ld\n",
                        planAhead ? "plan-ahead" : "highest", slots, t.cleared, 100.0 * t.cleared / t.deals,
                        t.clearedWithoutShuffle, 100.0 * t.clearedWithoutShuffle / t.deals,
                        static_cast<double>(t.tilesLeft) / t.deals, static_cast<double>(t.moves) / t.deals,
                        static_cast<double>(t.shuffles) / t.deals, t.meanMs(), t.quantileMs(0.99),
                        t.quantileMs(1.0), t.overTime(), t.badClicks);
            std::fflush(stdout);
        }
    }
    return 0;
}
