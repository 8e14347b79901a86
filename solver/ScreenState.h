#pragma once
// The screen-state string and the action list as the solver, the action player and the control
// cycle read them: a position of the string, and the action code that plays the published move.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The action code that plays the published move (its first click, then its second).
inline constexpr std::int32_t kActionPlayMove = 28;

// Character at a position of a screen-state string; a string too short for the position is a
// programming error (the strings always have 40 characters).
inline char screenStateAt(std::string_view state, std::size_t position) {
    if (position >= state.size()) {
        throw std::invalid_argument("screen-state string of " + std::to_string(state.size()) +
                                    " characters has no position " + std::to_string(position));
    }
    return state[position];
}
