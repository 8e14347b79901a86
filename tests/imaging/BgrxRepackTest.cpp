#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/BgrxRepack.h"

namespace {

// Both repackers against a pixel-by-pixel reference, at every width up to a few groups of four
// (so that each tail length occurs), with a guard byte after the row that must stay untouched.
TEST(BgrxRepack, BothPathsDropThePadByteOfEveryPixelAndWriteNothingBeyondTheRow) {
    using Repack = void (*)(const std::uint8_t*, std::uint8_t*, int);
    for (const auto& [name, repack] : {std::pair<const char*, Repack>{"dispatching", repackBgrxRow},
                                       std::pair<const char*, Repack>{"portable", repackBgrxRowPortable}}) {
        for (int width = 0; width <= 21; ++width) {
            SCOPED_TRACE(std::string(name) + ", width " + std::to_string(width));
            std::vector<std::uint8_t> source(static_cast<std::size_t>(width) * 4);
            for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 37 + 11);
            std::vector<std::uint8_t> expected;
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) expected.push_back(source[static_cast<std::size_t>(x * 4 + c)]);
            }
            constexpr std::uint8_t kGuard = 0xA5;
            std::vector<std::uint8_t> row(expected.size() + 1, kGuard);
            repack(source.data(), row.data(), width);
            EXPECT_EQ(row.back(), kGuard);
            row.pop_back();
            EXPECT_EQ(row, expected);
        }
    }
}

// Expanding a row and repacking it again gives the row back; every pad byte is 255.
TEST(BgrxRepack, ExpandingIsUndoneByRepacking) {
    for (int width : {0, 1, 5, 21}) {
        SCOPED_TRACE("width " + std::to_string(width));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 53 + 7);
        std::vector<std::uint8_t> expanded(static_cast<std::size_t>(width) * 4, 0);
        expandBgrRow(row.data(), expanded.data(), width);
        for (int x = 0; x < width; ++x) EXPECT_EQ(expanded[static_cast<std::size_t>(x * 4 + 3)], 255) << x;
        std::vector<std::uint8_t> back(row.size());
        repackBgrxRow(expanded.data(), back.data(), width);
        EXPECT_EQ(back, row);
    }
}

}  // namespace
