#pragma once
// Bounds-checked reads of the 40-character screen-state string.

#include <cstddef>
#include <stdexcept>
#include <string>

// Character at a position of a screen-state string; a string too short for the position is
// a programming error.
inline char ScreenStateAt(const std::string& state, std::size_t position) {
    if (position >= state.size()) {
        throw std::invalid_argument("screen-state string of " + std::to_string(state.size()) +
                                    " characters has no position " + std::to_string(position));
    }
    return state[position];
}
