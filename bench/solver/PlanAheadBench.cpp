// Cost of one plan-ahead decision on a full board: the opening of seeded stand-in deals, read as
// the plan-ahead mode reads the screen, with one, two and three holding slots. The whole search,
// without a deadline: the engine cuts a search at 100 ms from its start, and one that needs
// less on an idle machine answers the same move every time.

#include <benchmark/benchmark.h>

#include "sim/OrchalGame.h"
#include "solver/PlanAhead.h"
#include "tools/StandInReading.h"

namespace {

constexpr Point kOrigin{25, 605};

// range(0): slot count; range(1): seed of the deal.
void BM_PlanAheadFullBoard(benchmark::State& state) {
    orchal::GameConfig config;
    config.slots = static_cast<int>(state.range(0));
    config.seed = static_cast<std::uint32_t>(state.range(1));
    const orchal::Game game(config);
    const Board board = standInReading(game, kOrigin, true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(planAheadMove(board, config.slots));
    }
    state.counters["tiles"] = static_cast<double>(board.size());
}
BENCHMARK(BM_PlanAheadFullBoard)
    ->ArgsProduct({{1, 2, 3}, {1000, 1001, 1002}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
