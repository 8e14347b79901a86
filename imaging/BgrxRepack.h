#pragma once
// Screen copies arrive as 32-bit pixels (blue, green, red, pad in memory, the usual TrueColor
// layout of X servers, and that of drawing surfaces); bitmaps hold 24-bit ones. Repacking a row is
// the per-pixel work of every screen copy, so it has a fast path.

#include <cstdint>

// Writes `width` 24-bit pixels to `dst` from `width` 32-bit ones at `src`: by byte shuffles where
// the processor has them, else as repackBgrxRowPortable.
void repackBgrxRow(const std::uint8_t* src, std::uint8_t* dst, int width);

// The same without processor-specific instructions: four pixels per three 32-bit words.
void repackBgrxRowPortable(const std::uint8_t* src, std::uint8_t* dst, int width);

// The other way, for pictures put on the screen: `width` 32-bit pixels (pad byte 255) to `dst`
// from `width` 24-bit ones at `src`.
void expandBgrRow(const std::uint8_t* src, std::uint8_t* dst, int width);
