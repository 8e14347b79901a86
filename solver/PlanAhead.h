#pragma once
// The plan-ahead decision mode: a move chosen by looking ahead over what the board shows, using
// the holding slots to park tiles that stand in the way.

#include <chrono>
#include <cstdint>

#include "solver/Tile.h"

// What the plan-ahead search knows beyond the board.
struct PlanAheadLimits {
    // Tiles of the deal being played, held ones included; 0: as many as the board shows.
    std::int32_t dealTiles = 0;
    // The search stops here and answers with the best move found so far.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// The move for `board` (held tiles first, as read) with `slotCount` holding slots: a held
// tile's partner (one click), a pair of free tiles or a free tile with the partner that taking
// it frees (two clicks), or a free tile to park in a slot (one click). Every click lands on a
// tile that is free by then. Both points (-1, -1) when no move can help: no partner for a held
// tile, no pair, and no slot worth filling (the last free slot is filled only when a move may
// follow).
//
// The board is read as for this mode: faces are coded on every tile that is not covered
// (BoardReader::setUncoveredFaces), so a '.' there means a face seen nowhere else.
//
// The faces of covered tiles are unknown: each candidate move is played on from sampled
// completions of them, with a greedy player that sees only what the screen would show, and the
// move that clears most of them wins. The samples come from a fixed seed, so the same board
// always gives the same move when the search ends before its deadline. The board must be usable
// (Tile.h).
PairClicks planAheadMove(const Board& board, std::int32_t slotCount, const PlanAheadLimits& limits = {});
