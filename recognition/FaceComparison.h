#pragma once
// The loose comparison of two tile faces: does a template match an image at some position with
// at most the allowance of mismatching pixels (a pixel mismatches when one of its channels differs
// by more than the tolerance)? Gives exactly FindSubImage's yes or no; the face identification
// runs it for every pair of uncoded free tiles, so it works on images repacked for speed.

#include <cstdint>
#include <vector>

#include "imaging/PixelBitmap.h"

// One pixel per 32-bit word (blue, green, red, zero), rows padded with zero words so that the
// comparison can read four pixels at a time past a row's last pixel.
struct PackedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;  // words per row
    std::vector<std::uint32_t> words;

    const std::uint32_t* row(std::int32_t y) const { return words.data() + static_cast<std::size_t>(y) * stride; }
};

// Repacks `bitmap` into `out`, reusing its storage.
void packImage(const PixelBitmap& bitmap, PackedImage& out);

// FindSubImage's answer for `templ` in `image`, on packed images.
bool faceMatches(const PackedImage& image, const PackedImage& templ, std::int32_t tolerance,
                 std::int32_t allowancePercent);
