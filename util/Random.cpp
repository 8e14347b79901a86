/*
 * Steps the state; from seed 1 it becomes 2745024, and bits 16 on give 41.
 */
#include "util/Random.h"

std::int32_t PseudoRandom::next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<std::int32_t>((state_ >> 16) & 0x7FFFu);
}
