#pragma once
// The page area of a Chromium window found in the window's own pixels, for window systems that
// show no child window for it (X11).
//
// Chromium draws its whole window itself: a frame of equal thickness at the left and right edges
// (none when maximised; a shadow around it may belong to the window too), and at the top the tab
// strip, the toolbar and, when shown, the bookmarks bar, closed off from the page by a separator
// line one pixel high that runs across the whole width inside the frame. The toolbar ends in a few
// rows of its own background colour, also across the whole width, just above that line. Nothing
// above the line does both: the tab strip's plain rows are not followed by a line of another
// colour, and the address field's rows stop short of the window's edges. (A page whose first row
// is the separator's colour all across hides the line; a line further down, if any, is taken
// instead.) A page band across the window's whole width under a band of another colour, as on a
// browser that shows no toolbar, is no line because the band goes on below its first row.
//
// So the page area starts one row below the first row (from the top) that
//   1. is one colour from the left frame to the right frame, the frames (with any shadow) being of
//      equal thickness and at most kMaxFrame pixels,
//   2. is a line: the row below it is not all of that colour,
//   3. has above it kToolbarRows rows of one other colour over the same columns,
// unless info bars follow (a notice under the toolbar): a band that starts with kToolbarRows rows
// of one colour and ends, within kMaxInfoBarRows, in a line of the toolbar line's colour with
// kToolbarRows rows of that first colour above it. That line lies over the page's first row.
// It spans the columns inside the frame, down to the rows of the frame's inner colour at the
// bottom (under them only the frame's outer border and a shadow). A picture without such a row
// (no toolbar, another program's window) has no page area.

#include <cstdint>
#include <optional>

#include "imaging/PixelBitmap.h"
#include "util/Geometry.h"

namespace browser {
inline constexpr std::int32_t kMaxFrame = 32;  // frame and shadow at each side
inline constexpr std::int32_t kMaxInfoBarRows = 80;
inline constexpr std::int32_t kToolbarRows = 3;
}  // namespace browser

// The page area in the window picture's coordinates (inclusive edges), or nothing.
std::optional<Region> findBrowserPageArea(const PixelBitmap& window);
