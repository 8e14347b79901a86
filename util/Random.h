#pragma once
// The pseudo-random source of the click code: values 0 to 32767 like the C runtime's rand.

#include <cstdint>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // The next value, 0 to 32767.
    virtual std::int32_t next() = 0;
};

// A seedable generator with the classic linear congruence (x = x * 214013 + 2531011, the value
// is bits 16 to 30), so a seed gives the same sequence on every platform.
class PseudoRandom final : public RandomSource {
public:
    explicit PseudoRandom(std::uint32_t seed = 1) : state_(seed) {}
    void seed(std::uint32_t seed) { state_ = seed; }
    std::int32_t next() override;

private:
    std::uint32_t state_;
};
