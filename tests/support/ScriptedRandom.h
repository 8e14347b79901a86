#pragma once
// A random source for tests: hands out the given values in order, then zeros.

#include <cstdint>
#include <deque>

#include "util/Random.h"

class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<std::int32_t> values) : values_(std::move(values)) {}
    std::int32_t next() override {
        if (values_.empty()) return 0;
        const std::int32_t v = values_.front();
        values_.pop_front();
        return v;
    }

private:
    std::deque<std::int32_t> values_;
};
