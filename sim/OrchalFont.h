#pragma once
// A small block font (5 x 7 cells, capitals, digits and a little punctuation) for captions.

#include <string>

#include "imaging/PixelBitmap.h"

namespace orchal {

// Width in pixels of `text` drawn at scale (sx, sy): 6 * sx per character minus one spacing.
int textWidth(const std::string& text, int sx);
inline int textHeight(int sy) { return 7 * sy; }

// Draws `text` with its top-left at (x, y); pixels outside the bitmap are skipped.
void drawText(PixelBitmap& bitmap, int x, int y, const std::string& text, int sx, int sy, Bgr colour);

}  // namespace orchal
