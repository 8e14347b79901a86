#pragma once
// The pixel tests recognition is built on: template search with a per-channel tolerance and a
// mismatch allowance, colour counts and colour clusters.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/PixelBitmap.h"

// The number of mismatching pixels a candidate may have: trunc(p / 100 * (w * h)) in single
// precision (p = 8 on 18 x 23 gives 33). Kept within -1 (nothing passes) and w * h.
std::int64_t subImageAllowance(std::int32_t allowancePercent, std::int32_t width, std::int32_t height);

// What FindSubImage decides before it compares any pixel of a W x H image and a w x h template
// with the allowance of subImageAllowance: Found at the first candidate when no channel can
// exceed the tolerance (255 or more) or the allowance covers every pixel; NotFound for an empty
// image or template, a template larger than the image, a negative allowance or a negative
// tolerance; Compare otherwise.
enum class SearchShortcut { Compare, Found, NotFound };
SearchShortcut subImageShortcut(std::int32_t W, std::int32_t H, std::int32_t w, std::int32_t h,
                                std::int32_t tolerance, std::int64_t allowance);

// First candidate, row by row, whose mismatching pixels (any channel differing by more than
// `tolerance`) stay within `allowancePercent` of the template's pixels. On success writes the
// match's centre (x + w / 2, y + h / 2); `centre` is untouched otherwise. An empty image or
// template, or a template larger than the image in either direction, is never found.
bool FindSubImage(const PixelBitmap& image, const PixelBitmap& templ, std::int32_t tolerance,
                  std::int32_t allowancePercent, Point& centre);

// Pixels whose three channels each lie within `tolerance` of `key`.
std::int32_t CountColour(const PixelBitmap& image, Colour key, std::int32_t tolerance);

// Whether any pixel lies within `tolerance` of `key` on every channel (CountColour above 0,
// stopping at the first such pixel).
bool anyPixelNear(const PixelBitmap& image, Colour key, std::int32_t tolerance);
// The same over `pixels` pixels from `run` (three bytes each, blue first).
bool anyPixelNear(const std::uint8_t* run, std::size_t pixels, Colour key, std::int32_t tolerance);

// Bounding boxes of the clusters of key-coloured pixels that hold at least `minimumPixels`, in
// creation order. A pixel joins the first cluster whose seed lies within `proximity` on both axes.
// Returns false and leaves `clusters` untouched when no cluster is kept.
bool FindColourClusters(const PixelBitmap& image, Colour key, std::int32_t tolerance, std::int32_t proximity,
                        std::int32_t minimumPixels, std::vector<Region>& clusters);
