#pragma once
// Small builders for hand-made boards and screen-state strings.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "solver/Tile.h"

struct TileFields {
    std::int32_t x = -1;
    std::int32_t y = -1;
    char face = '.';
    std::int32_t layer = 0;
    bool free = true;
    bool held = false;
    bool covered = false;
};

inline Tile makeTile(const TileFields& fields) {
    Tile t;
    t.x = fields.x;
    t.y = fields.y;
    t.face = fields.face;
    t.layer = fields.layer;
    t.free = fields.free;
    t.held = fields.held;
    t.covered = fields.covered;
    return t;
}

// A free tile on layer 0.
inline Tile tileAt(std::int32_t x, std::int32_t y, char face, std::int32_t layer = 0) {
    return makeTile({.x = x, .y = y, .face = face, .layer = layer});
}

inline Tile heldTile(std::int32_t x, std::int32_t y, char face) {
    return makeTile({.x = x, .y = y, .face = face, .held = true});
}

// A 40-character screen state with 'X' at the given positions.
inline std::string stateWith(std::initializer_list<int> positions) {
    std::string s(40, '.');
    for (int p : positions) s[static_cast<std::size_t>(p)] = 'X';
    return s;
}
