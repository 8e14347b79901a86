#pragma once
// Draws Mahjong Orchal at 100 % zoom into a window-sized PixelBitmap with the game area origin at
// a chosen point, tells where everything is (ground truth for recognition tests) and hit-tests
// clicks at window points. Every position is measured from the game area origin (x, y): the help
// button's centre is (x + 745, y - 110), the board region (x - 13, y - 566, x + 762, y - 94).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "sim/OrchalGame.h"
#include "util/Geometry.h"

namespace orchal {

struct RenderOptions {
    int width = 800;                 // window size in pixels
    int height = 640;
    Point origin{25, 605};           // game area origin in window coordinates
    // Browser mode: the site's page around the game with the home icon at its right edge
    // (centre `home`, which must lie within 60 pixels of the right edge, y 70 to 375).
    bool sitePage = false;
    Point home{0, 0};
    std::optional<Point> hover;      // mouse position: the button under it is drawn hovered
};

// Window defaults for browser mode: a larger page, the home icon at its right edge.
RenderOptions browserRenderOptions();
// Browser mode in a real browser's page area, at the size the companion fits it to (848 x 600).
RenderOptions pageAreaRenderOptions();

PixelBitmap renderScreen(const Game& game, const RenderOptions& options);

// Draws one tile with its face's top-left pixel at `faceTopLeft` (as on the board).
void drawTile(PixelBitmap& bitmap, Point faceTopLeft, int face);

// Where a tile is drawn: the top-left pixel of its face (X0, R) and the reference point that the
// board reading derives from its top edge, (X0 + 28, R + 5).
struct TileGeometry {
    Point faceTopLeft;
    Point reference;
};
TileGeometry placeGeometry(const TilePlace& place, Point origin);
// A held tile in slot k of the current slot row.
TileGeometry slotGeometry(int slotCount, int slot, Point origin);

// The button rectangles (window coordinates, inclusive) as drawn; each covers its hot-spot
// region so a click anywhere in the region presses the button.
Region helpButtonRect(Point origin);
Point helpButtonCentre(Point origin);

struct TileTruth {
    int index = -1;          // board tile index (held tiles: the tile's index as well)
    Point reference;         // reference point (x, y) in window coordinates
    int layer = 0;           // 1 .. 4; 0 for held tiles
    bool free = false;       // by the rules (held tiles: true)
    int face = 0;
    bool held = false;
    int slot = -1;
    // Pixels of the tile's outer face image (ref - (23, 2) to ref + (-2, 24)) drawn over by
    // another tile or a hint mark.
    int faceOverdrawnPixels = 0;
};

struct GroundTruth {
    Point origin;                    // the game area origin in window coordinates
    int variant = 0;                 // 3 board, 1 dialog, 8 site page
    std::vector<TileTruth> tiles;    // board tiles in drawing order
    std::vector<TileTruth> held;     // slot order
    // 'X' at every hot spot whose element is shown: 13, 14, 15, 18, 20, 21, 22, 23, 24, 29,
    // 30 to 33 (the season shown), 35 (two slots), 36. Hot spots 16 and 17 are never set
    // (22 stands for the play-again button in either place).
    std::string screenState;
    std::vector<Point> hintMarks;    // centre of each green hint mark drawn
    Point helpCentre;                // help button centre (window coordinates)
    bool homeShown = false;
    Point homeCentre;
    int playAgainLayout = 0;         // 1 or 2 when the end-of-game dialog shows
    SitePage sitePage = SitePage::None;  // the site page covering the game, if any
};

GroundTruth makeGroundTruth(const Game& game, const RenderOptions& options);

// The board tile drawn on top at each window pixel, row by row (index y * width + x), while the
// board is active; kNotATile where the pixel shows something else (background, held tiles, hint
// marks, buttons).
inline constexpr int kNotATile = -1;
std::vector<int> drawnTileMap(const Game& game, const RenderOptions& options);

// What a click at this window point hits on the screen as drawn (topmost tile first).
Hit hitTest(const Game& game, const RenderOptions& options, Point point);

// A primary click at a window point: hit-test the screen as drawn, then play it.
std::vector<Event> clickAt(Game& game, const RenderOptions& options, Point point);

// Hot-spot regions relative to the game area origin (window coordinates once origin is added),
// as the recognition searches them; (0, 0, 0, 0) for positions that have none. For 13 and 18 the
// origin is the home icon's centre.
Region hotSpotRegion(int position, Point origin);

}  // namespace orchal
