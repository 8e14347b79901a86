// The companion's core against the stand-in game: AutoPlay on a few seeded deals on the
// in-memory desktop, one progress line per deal, and a PNG of the final screen.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <string>

#include "demo/AutoPlayRig.h"
#include "imaging/PngCodec.h"

namespace {
// Whole minutes, uncapped, and the remaining seconds: 125000 ms gives "2:05".
std::string MinutesSeconds(std::uint32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, (ms / 1000) % 60);
    return text;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Orvane Wendrel demo: AutoPlay against the stand-in game on an in-memory desktop"};
    int games = 3;
    std::uint32_t seed = 1;
    std::string png = "wendrel-demo.png";
    app.add_option("--games", games, "number of seeded deals to play")->check(CLI::Range(1, 100));
    app.add_option("--seed", seed, "seed of the first deal");
    app.add_option("--png", png, "where to write the final screen");
    int slots = 0;
    // With 0 the deals cycle 1, 2, 3, 1, ... slots by index.
    app.add_option("--slots", slots, "holding slots of every deal (0: 1, 2, 3 in turn)")->check(CLI::Range(0, 3));
    bool verbose = false;
    app.add_flag("--verbose", verbose, "list the game's buttons pressed in each deal");
    CLI11_PARSE(app, argc, argv);

    int cleared = 0;
    AutoPlayRig* last = nullptr;
    std::unique_ptr<AutoPlayRig> rig;
    // Each deal gets a fresh rig with seed + i; only the first shows the intro.
    for (int i = 0; i < games; ++i) {
        RigOptions options;
        options.seed = seed + static_cast<std::uint32_t>(i);
        options.slots = slots != 0 ? slots : 1 + i % 3;
        options.showIntro = i == 0;
        // AutoPlay stops at the end-of-game dialog, so the final screen shows how the deal ended.
        options.alwaysPlayAgain = false;
        const auto started = std::chrono::steady_clock::now();
        // Replacing the previous rig destroys it, so last only ever points at the live one, which
        // outlives the loop.
        rig = std::make_unique<AutoPlayRig>(options);
        last = rig.get();
        const RigResult result = rig->run();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Only the first deal of a run is reported; a run with no deals counts as a default, not
        // cleared deal.
        const DealResult deal = result.deals.empty() ? DealResult{} : result.deals.front();
        if (deal.cleared) ++cleared;
        // A single slot prints a space in place of the "s" so the columns stay aligned. STUCK
        // takes precedence over the cleared state.
        std::printf("game %d  seed %u  %d slot%s  %-11s  %3d moves  %3d clicks  %d on nothing  %d without effect  %s played  %.1f s\n",
                    i + 1, options.seed, options.slots, options.slots == 1 ? " " : "s",
                    result.stuck ? "STUCK" : deal.cleared ? "cleared" : "not cleared", deal.pairsRemoved,
                    result.clicks, result.clicksOnNothing, result.clicksNoEffect, MinutesSeconds(result.virtualMs).c_str(), seconds);
        if (verbose) {
            std::string line;
            for (const std::string& b : result.buttons) line += " " + b;
            std::printf("  buttons:%s\n", line.c_str());
            for (const auto& [target, count] : result.noEffectByTarget) std::printf("  without effect on %s: %d\n", target.c_str(), count);
        }
        // Flushed per deal so progress shows while later deals still run.
        std::fflush(stdout);
    }
    std::printf("%d of %d games cleared\n", cleared, games);
    // The range check on --games keeps at least one deal, so last is set; a failed PNG write ends
    // with 1.
    if (last != nullptr) {
        if (!WritePngFile(png, last->screen())) {
            std::fprintf(stderr, "could not write %s\n", png.c_str());
            return 1;
        }
        std::printf("final screen: %s\n", png.c_str());
    }
    return 0;
}
