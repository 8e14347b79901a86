#pragma once
// The rectangles drawn on a screen, numbered in the order they were drawn, for back ends that
// report drawing (ScreenSource::drawingMark and drawnWithin). The oldest are forgotten beyond a
// bound, so that a busy screen nobody asks about cannot grow it; a mark older than what is kept
// counts as drawn on everywhere.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "util/Geometry.h"

class DrawingLog {
public:
    void add(const Region& area);
    // The number of drawings so far: a mark of the present.
    std::uint64_t mark() const { return count_; }
    // The bounding box of the parts of `region` drawn on after `mark`, or nothing.
    std::optional<Region> drawnWithin(std::uint64_t mark, const Region& region) const;

    static constexpr std::size_t kKept = 4096;

private:
    struct Drawing {
        std::uint64_t number = 0;
        Region area;
    };
    std::deque<Drawing> drawings_;
    std::uint64_t count_ = 0;
    std::uint64_t forgottenThrough_ = 0;
};
