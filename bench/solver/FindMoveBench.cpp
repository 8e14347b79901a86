// Cost of one search: findMove over every ordered pair of a full 144-tile board.

#include <benchmark/benchmark.h>

#include "solver/Engine.h"

namespace {

// A full opening board: 144 tiles in 36 faces of four, stacked in five layers. Tiles of the
// lower layers are covered, the ends of each row are open, so a realistic share is free.
Board fullBoard() {
    Board board;
    const int perLayer[] = {72, 40, 20, 8, 4};
    int index = 0;
    for (int layer = 0; layer < 5; ++layer) {
        const int count = perLayer[layer];
        const int columns = layer == 0 ? 12 : count / 4;
        for (int i = 0; i < count; ++i, ++index) {
            Tile t;
            t.layer = layer;
            t.x = 100 + 40 * (i % columns) + 4 * layer;
            t.y = 80 + 52 * (i / columns) - 4 * layer;
            const bool rowEnd = i % columns == 0 || i % columns == columns - 1;
            t.covered = layer < 4 && (i % columns) % 3 != 0;
            t.free = !t.covered && (rowEnd || layer == 4);
            t.blockedLeft = t.blockedRight = !rowEnd;
            t.face = t.free ? static_cast<char>('A' + (index * 7) % 36) : '.';
            board.push_back(t);
        }
    }
    return board;
}

void BM_FindMove144(benchmark::State& state) {
    const Board board = fullBoard();
    for (auto _ : state) {
        PairClicks move = Engine::findMove(board, 1);
        benchmark::DoNotOptimize(move);
    }
    state.counters["pairs"] = static_cast<double>(board.size() * board.size());
}
BENCHMARK(BM_FindMove144);

// Worst case for the pair test: every tile free and every face shared, so all 144 x 144 pairs
// pass the early checks and reach the face comparison.
void BM_FindMove144AllFree(benchmark::State& state) {
    Board board;
    for (int i = 0; i < 144; ++i) {
        Tile t;
        t.x = 100 + 45 * (i % 16);
        t.y = 80 + 60 * (i / 16);
        t.layer = i % 5;
        t.face = static_cast<char>('A' + i % 36);
        board.push_back(t);
    }
    for (auto _ : state) {
        PairClicks move = Engine::findMove(board, 1);
        benchmark::DoNotOptimize(move);
    }
}
BENCHMARK(BM_FindMove144AllFree);

}  // namespace
