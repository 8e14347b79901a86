#pragma once
// Reading a fuzzer's input as a sequence of choices, and the check that makes a broken property
// a crash that the fuzzer (or the replay of stored inputs) reports.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

// Choices are taken from the front of the input; once it is used up every choice is the lowest
// value, so any input, however short, describes one complete run.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }

    // A value from lo to hi (inclusive), from as many bytes as the range needs.
    template <typename T>
    T integral(T lo, T hi) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        const std::uint64_t range = static_cast<std::uint64_t>(static_cast<U>(hi) - static_cast<U>(lo));
        std::uint64_t value = 0;
        for (std::uint64_t seen = 0; seen < range && !empty(); seen = (seen << 8) | 0xFF) {
            value = (value << 8) | data_[position_++];
        }
        if (range != UINT64_MAX) value %= range + 1;
        return static_cast<T>(static_cast<U>(lo) + static_cast<U>(value));
    }

    bool flag() { return (integral<std::uint8_t>(0, 255) & 1) != 0; }

    // Up to `max` bytes.
    std::string bytes(std::size_t max) {
        const std::size_t n = std::min(max, size_ - std::min(position_, size_));
        std::string out(reinterpret_cast<const char*>(data_ + position_), n);
        position_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A property of the code under test that does not hold: reported as a crash.
#define FUZZ_CHECK(condition, what)                                                                 \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: property broken: %s (%s)\n", __FILE__, __LINE__, (what),   \
                         #condition);                                                               \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)
