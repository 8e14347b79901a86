/*
 * Builds a solver Board from the game's model: held tiles at their slot points, then board tiles
 * sorted top to bottom and left to right, each with free, blocked and covered flags, and finally
 * face codes. A faces vector runs in step with the board, index for index. codeFaces relies on
 * that alignment, which is why each board tile is sorted together with its face.
 */
#include "tools/StandInReading.h"

#include <algorithm>
#include <map>

#include "sim/OrchalRender.h"

Board standInReading(const orchal::Game& game, Point origin, bool visibleFaces) {
    Board board;
    std::vector<int> faces;  // the model's face of each tile of `board`
    const auto& tiles = game.tiles();
    const auto& held = game.held();
    for (std::size_t k = 0; k < held.size(); ++k) {
        Tile t;
        const Point p = orchal::slotGeometry(game.slotCount(), static_cast<int>(k), origin).reference;
        t.x = p.x;
        t.y = p.y;
        t.held = true;
        board.push_back(t);
        faces.push_back(tiles[static_cast<std::size_t>(held[k])].face);
    }

    struct OnBoard {
        Tile tile;
        int face;
    };
    std::vector<OnBoard> onBoard;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i].onBoard) continue;
        Tile t;
        const Point p = orchal::placeGeometry(tiles[i].place, origin).reference;
        t.x = p.x;
        t.y = p.y;
        t.layer = tiles[i].place.layer;
        t.free = game.isFree(static_cast<int>(i));
        onBoard.push_back({t, tiles[i].face});
    }
    // The sort is stable, so tiles that share a reference point keep the order of their model
    // indices.
    std::stable_sort(onBoard.begin(), onBoard.end(), [](const OnBoard& a, const OnBoard& b) {
        return a.tile.y != b.tile.y ? a.tile.y < b.tile.y : a.tile.x < b.tile.x;
    });
    for (const OnBoard& o : onBoard) {
        board.push_back(o.tile);
        faces.push_back(o.face);
    }

    for (Tile& t : board) {
        for (const Tile& u : board) {
            // Held tiles neither block nor cover other tiles, and are never blocked themselves.
            // This pass is quadratic in the board size.
            if (u.held || t.held || sameTile(u, t)) continue;
            if (touchesLeftSide(u, t)) t.blockedLeft = true;
            if (touchesRightSide(u, t)) t.blockedRight = true;
            if (liesOn(u, t)) t.covered = true;
        }
    }

    codeFaces(board, faces, visibleFaces);
    return board;
}

void codeFaces(Board& board, const std::vector<int>& faces, bool visibleFaces) {
    auto identified = [&](const Tile& t) { return t.free || (visibleFaces && !t.covered); };
    std::map<int, int> shown;
    for (std::size_t i = 0; i < board.size(); ++i) {
        // Counts the identified tiles for each true face. The second pass only reads the entries
        // of identified tiles, so the counts for other tiles never matter.
        if (identified(board[i])) ++shown[faces[i]];
    }
    std::map<int, char> code;
    char next = 'A';
    for (std::size_t i = 0; i < board.size(); ++i) {
        board[i].face = '.';
        // For identified faces 7, 3, 7, 3, 5 in board order, 7 gets 'A', 3 gets 'B', and 5, shown
        // only once, stays '.'.
        if (!identified(board[i]) || shown[faces[i]] < 2) continue;
        const auto [it, added] = code.emplace(faces[i], next);
        if (added) ++next;
        board[i].face = it->second;
    }
}
