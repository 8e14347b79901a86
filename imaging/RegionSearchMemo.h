#pragma once
// What the reference-image searches found in regions of the snapshot, kept for as long as the
// pixels of a region stay exactly the same: a search repeated on the same pixels, with the same
// picture, tolerance and allowance, has the same answer, so it is taken from here instead.

#include <cstdint>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "util/Geometry.h"

class RegionSearchMemo {
public:
    struct Search {
        int resourceId = 0;
        std::int32_t scalePercent = 100;  // the picture's scale
        std::int32_t tolerance = 0;
        std::int32_t allowancePercent = 0;
        friend bool operator==(const Search&, const Search&) = default;
    };
    struct Answer {
        bool found = false;
        Point centre;  // in snapshot coordinates, when found
    };

    // The region cut out of the snapshot as CropBitmap cuts it (black outside), made current. Its
    // remembered answers are dropped when its pixels differ from those they were found on.
    // `region` must pass isBitmapRegion.
    const PixelBitmap& cut(const PixelBitmap& snapshot, const Region& region);
    // The answer of `search` on the current region's pixels, when it was remembered.
    const Answer* find(const Search& search) const;
    void remember(const Search& search, const Answer& answer);

private:
    struct Entry {
        Region region;
        std::int32_t snapshotWidth = 0;
        std::int32_t snapshotHeight = 0;
        PixelBitmap pixels;
        std::vector<std::pair<Search, Answer>> answers;
        std::uint64_t lastUse = 0;
    };
    // Regions kept; the least recently cut one makes way for a new one.
    static constexpr std::size_t kMaxRegions = 32;

    std::vector<Entry> entries_;
    std::size_t current_ = 0;
    std::uint64_t uses_ = 0;
};
