/*
 * Turns a Game into the pixels of its window and maps window points back to what was drawn there.
 * paint is the one drawing path: a site page replaces everything, otherwise optional page chrome
 * comes first, then the board screen, then a dimmed dialog on top. The same paint can record which
 * board tile or held slot drew each pixel. drawnTileMap and makeGroundTruth read that owner map;
 * the latter also lists free flags, faces, overdrawn counts and the hot-spot positions shown.
 * hitTest follows the drawing order back from the top, and clickAt passes its Hit to Game::press.
 */
#include "sim/OrchalRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "sim/OrchalFont.h"

namespace orchal {

namespace {

// ---------------------------------------------------------------------------------------------
// Colours (red, green, blue). The tile colours are those that the board reading keys on; every
// other colour keeps clear of them (and of the hint green) so nothing else reads as a tile.

constexpr Bgr rgb(int r, int g, int b) {
    // Bgr stores the channels in blue, green, red order. Each argument is cast to 8 bits, so a
    // value above 255 would wrap.
    return Bgr{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)};
}

// kEdgeFace is only painted on a face's top row and kFaceBody on the rest of the face; kRim fills
// the three columns right of the face, kBand the strips above and to the right, and kSide two
// pixels in the right strip.
constexpr Bgr kEdgeFace = rgb(230, 229, 207);
constexpr Bgr kFaceBody = rgb(230, 221, 210);
constexpr Bgr kRim = rgb(190, 180, 150);
constexpr Bgr kBand = rgb(150, 140, 175);
constexpr Bgr kSide = rgb(129, 123, 161);
constexpr Bgr kHint = rgb(132, 195, 71);

// Face pictures: six 4 x 4 blocks (3 x 2) in five ink colours; any two faces differ in at least
// 64 pixels at every offset of the loose face comparison.
constexpr std::array<Bgr, 5> kInk = {rgb(190, 30, 45), rgb(20, 130, 70), rgb(30, 60, 170), rgb(35, 30, 40),
                                     rgb(235, 120, 20)};
// Row f gives, for face f, the kInk index of each of its six blocks, with k = 0..5 in reading
// order (column k % 3, row k / 3).
constexpr std::uint8_t kFaceCodes[kFaceCount][6] = {
    {3, 4, 0, 1, 0, 1}, {4, 1, 3, 4, 2, 0}, {2, 3, 2, 4, 4, 4}, {1, 3, 3, 4, 3, 3}, {4, 2, 2, 1, 2, 1},
    {4, 3, 3, 2, 0, 4}, {1, 0, 0, 4, 0, 2}, {0, 1, 4, 1, 3, 0}, {0, 0, 3, 3, 3, 1}, {3, 2, 2, 0, 4, 2},
    {1, 2, 1, 3, 4, 4}, {4, 1, 1, 1, 4, 3}, {0, 4, 1, 2, 1, 0}, {3, 3, 4, 3, 2, 1}, {2, 2, 3, 1, 0, 2},
    {2, 4, 4, 0, 1, 3}, {0, 4, 0, 4, 2, 3}, {2, 2, 0, 4, 3, 0}, {4, 4, 2, 0, 3, 0}, {0, 0, 2, 0, 2, 4},
    {0, 4, 4, 3, 0, 2}, {2, 1, 0, 2, 4, 2}, {1, 3, 4, 0, 0, 0}, {4, 0, 4, 4, 4, 1}, {3, 0, 1, 4, 1, 4},
    {3, 3, 2, 2, 1, 3}, {1, 4, 1, 0, 2, 2}, {2, 3, 1, 3, 0, 3}, {1, 1, 0, 3, 1, 3}, {2, 1, 2, 0, 0, 1},
    {4, 3, 0, 0, 1, 2}, {3, 2, 4, 4, 0, 3}, {1, 4, 3, 1, 4, 0}, {1, 0, 4, 2, 2, 3}, {1, 4, 2, 4, 1, 1},
    {3, 1, 1, 2, 3, 1}};

constexpr Bgr kWindowBack = rgb(38, 30, 46);
constexpr Bgr kFeltTop = rgb(20, 72, 82);
constexpr Bgr kFeltBottom = rgb(28, 92, 98);
constexpr Bgr kFrame = rgb(120, 84, 48);
constexpr Bgr kFrameLight = rgb(168, 124, 70);
constexpr Bgr kBar = rgb(16, 46, 56);
constexpr Bgr kWell = rgb(10, 30, 38);
constexpr Bgr kWellEdge = rgb(70, 120, 128);
constexpr Bgr kPageBack = rgb(224, 230, 238);
constexpr Bgr kPageHeader = rgb(30, 48, 92);
constexpr Bgr kSiteBlue = rgb(40, 100, 210);
constexpr Bgr kWhite = rgb(252, 252, 252);
constexpr Bgr kDark = rgb(40, 26, 16);

// Layer table rows (d = reference y - board capture top) per layer.
constexpr int kLayerRows[5][19] = {
    {17, 39, 61, 83, 106, 128, 150, 172, 195, 217, 239, 261, 283, 306, 328, 350, 372, 395, 417},
    {8, 30, 52, 75, 97, 119, 141, 163, 186, 208, 230, 252, 275, 297, 319, 341, 363, 386, 408},
    {21, 43, 57, 66, 88, 110, 132, 155, 177, 199, 221, 243, 266, 288, 310, 332, 355, 377, 0},
    {123, 168, 301, 0},
    {115, 0},
};

// layer is 1-based and is not range-checked here; the scan stops at the first 0.
bool layerHasRow(int layer, int d) {
    for (int v : kLayerRows[layer - 1]) {
        if (v == 0) break;
        if (v == d) return true;
    }
    return false;
}

// Row of a place: the layer-1 row, then 13 or 14 down per layer, always a row of the table.
int placeRow(const TilePlace& place) {
    // For v = 0 on layer 4: layer 1 gives 17, layer 2 has 30 (17 + 13), layer 3 has 43, and layer
    // 4 has neither 56 nor 57, so the fallback +13 gives 56. Both v and layer are clamped first,
    // to 0..18 and 1..5.
    const int v = std::clamp(place.v, 0, 18);
    int d = kLayerRows[0][v];
    for (int layer = 2; layer <= std::clamp(place.layer, 1, 5); ++layer) {
        if (layerHasRow(layer, d + 13)) d += 13;
        else if (layerHasRow(layer, d + 14)) d += 14;
        else d += 13;
    }
    return d;
}

// Each channel saturates at 255.
Bgr lighten(Bgr c, int amount) {
    auto f = [amount](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255, v + amount)); };
    return {f(c.blue), f(c.green), f(c.red)};
}
// Moves num / den of the way from a toward b with integer division, so mix(a, b, 1, 3) is two
// thirds a plus one third b. den must not be 0; drawButton passes max(1, h / 2) for that reason.
Bgr mix(Bgr a, Bgr b, int num, int den) {
    auto f = [&](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * (den - num) + y * num) / den); };
    return {f(a.blue, b.blue), f(a.green, b.green), f(a.red, b.red)};
}

// ---------------------------------------------------------------------------------------------
// Canvas: the window bitmap plus an owner map (which tile drew each pixel) for the ground truth.

constexpr int kOwnerNone = -1;
// A pixel drawn by something other than a tile, such as a button, text background or hint mark.
constexpr int kOwnerOther = -2;
// Held tiles use a range far above any board index, so the two never collide in the owner map;
// drawnTileMap maps this range to kNotATile.
constexpr int kOwnerHeldFirst = 100000;  // held tile in slot k: kOwnerHeldFirst + k

// owner is row-major, one int per bitmap pixel, and is only sized and written when trackOwners is
// set.
struct Canvas {
    PixelBitmap bitmap;
    std::vector<int> owner;
    bool trackOwners = false;

    // Pixels outside the bitmap are dropped. The last writer of a pixel becomes its owner.
    void put(int x, int y, Bgr c, int who = kOwnerOther) {
        if (!bitmap.contains(x, y)) return;
        bitmap.set(x, y, c);
        if (trackOwners) owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width()) + static_cast<std::size_t>(x)] = who;
    }
    // Bounds are inclusive and clipped to the bitmap; when l > r or t > b nothing is drawn.
    void fill(int l, int t, int r, int b, Bgr c, int who = kOwnerOther) {
        l = std::max(l, 0);
        t = std::max(t, 0);
        r = std::min(r, bitmap.width() - 1);
        b = std::min(b, bitmap.height() - 1);
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) put(x, y, c, who);
    }
    void fill(const Region& rc, Bgr c) { fill(rc.left, rc.top, rc.right, rc.bottom, c); }
    // Ring i is inset by i pixels on every side, so a thickness of 2 draws a two-pixel border
    // inside rc.
    void frame(const Region& rc, Bgr c, int thickness = 1) {
        for (int i = 0; i < thickness; ++i) {
            fill(rc.left + i, rc.top + i, rc.right - i, rc.top + i, c);
            fill(rc.left + i, rc.bottom - i, rc.right - i, rc.bottom - i, c);
            fill(rc.left + i, rc.top + i, rc.left + i, rc.bottom - i, c);
            fill(rc.right - i, rc.top + i, rc.right - i, rc.bottom - i, c);
        }
    }
    // Returns kOwnerNone both when owners are not tracked and for points off the bitmap.
    int ownerAt(int x, int y) const {
        if (!trackOwners || !bitmap.contains(x, y)) return kOwnerNone;
        return owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width()) + static_cast<std::size_t>(x)];
    }
};

Region offset(Point o, int l, int t, int r, int b) { return {o.x + l, o.y + t, o.x + r, o.y + b}; }

// A glossy button: vertical gradient from a light top to the base colour, a darker outline,
// rounded corners and a centred caption.
void drawButton(Canvas& cv, const Region& rc, Bgr base, Bgr text, const std::string& caption, int sx, int sy,
                bool hovered) {
    // The hover look lightens the base by 36 before anything else, so the gradient, outline and
    // corners all follow it.
    if (hovered) base = lighten(base, 36);
    const Bgr outline = mix(base, rgb(0, 0, 0), 2, 5);
    const Bgr top = lighten(base, 40);
    const int h = rc.height();
    for (int y = rc.top; y <= rc.bottom; ++y) {
        const int row = y - rc.top;
        // For a 52-row button, rows 0 to 25 blend from top toward base, row r by r / 26, and rows
        // 26 and below are plain base.
        const Bgr c = row < h / 2 ? mix(top, base, row, std::max(1, h / 2)) : base;
        cv.fill(rc.left, y, rc.right, y, c);
    }
    cv.frame(rc, outline, 2);
    // Rounded corners: clear the outermost corner pixels to the outline's darker shade.
    const Bgr corner = mix(outline, rgb(0, 0, 0), 1, 3);
    // Darkens two pixels at each corner: (left, top + 1) and (left + 1, top) at the top left, and
    // the mirrored pixels elsewhere.
    for (int i = 0; i < 2; ++i) {
        cv.put(rc.left + i, rc.top + 1 - i, corner);
        cv.put(rc.right - i, rc.top + 1 - i, corner);
        cv.put(rc.left + i, rc.bottom - 1 + i, corner);
        cv.put(rc.right - i, rc.bottom - 1 + i, corner);
    }
    if (!caption.empty()) {
        const int tw = textWidth(caption, sx);
        const int th = textHeight(sy);
        const Point c = RegionCentre(rc);
        drawText(cv.bitmap, c.x - tw / 2, c.y - th / 2, caption, sx, sy, text);
    }
}

// There is no hover look when no hover point is set.
bool hovered(const RenderOptions& options, const Region& rc) {
    return options.hover && PointInRegion(rc, *options.hover);
}

// ---------------------------------------------------------------------------------------------
// Element rectangles relative to the game area origin. Each button covers its hot-spot region.

Region hintRect(Point o) { return offset(o, 585, -76, 668, -36); }
Region newGameRect(Point o) { return offset(o, 4, -25, 119, 14); }
Region shuffleRect(Point o) { return offset(o, 304, -107, 469, -52); }
Region slotsLessRect(Point o) { return offset(o, 274, -20, 309, 16); }
Region slotsMoreRect(Point o) { return offset(o, 436, -20, 471, 18); }
Point seasonCentre(Point o) { return {o.x + 498, o.y - 90}; }
Region dialogBox(Point o) { return offset(o, 100, -440, 640, -130); }
Region introButton(Point o) { return offset(o, 431, -216, 591, -164); }
Region confirmYesButton(Point o) { return offset(o, 146, -216, 307, -166); }
Region confirmNoButton(Point o) { return offset(o, 440, -216, 592, -166); }
Region infoButton(Point o) { return offset(o, 316, -210, 475, -158); }
Region playAgain1(Point o) { return offset(o, 315, -215, 477, -160); }
Region playAgain2(Point o) { return offset(o, 414, -245, 560, -197); }

// Site page buttons relative to the home icon's centre.
Point continueCaptionCentre(Point h) { return {h.x - 394, h.y + 400}; }
Point continueGameCaptionCentre(Point h) { return {h.x - 400, h.y + 60}; }
// A 201 by 53 box centred on the caption centre. Every page other than CONTINUE uses the CONTINUE
// GAME centre, so BACK TO GAME shares its place.
Region siteButtonRect(SitePage page, Point h) {
    const Point c = page == SitePage::Continue ? continueCaptionCentre(h) : continueGameCaptionCentre(h);
    return {c.x - 100, c.y - 26, c.x + 100, c.y + 26};
}
const char* siteCaption(SitePage page) {
    switch (page) {
        case SitePage::Continue: return "CONTINUE";
        case SitePage::ContinueGame: return "CONTINUE GAME";
        case SitePage::BackToGame: return "BACK TO GAME";
        default: return "";
    }
}

// Without a dialog it returns an inverted region, right < left and bottom < top.
Region dialogYesRect(const Game& game, Point o) {
    switch (game.dialog()) {
        case Dialog::Intro: return introButton(o);
        case Dialog::ConfirmNewGame: return confirmYesButton(o);
        case Dialog::Info: return infoButton(o);
        case Dialog::GameOver: return game.playAgainLayout() == 2 ? playAgain2(o) : playAgain1(o);
        case Dialog::None: break;
    }
    return {0, 0, -1, -1};
}

// ---------------------------------------------------------------------------------------------
// Tiles.

// Everything a tile draws, bands included, for its face's top-left pixel f.
Region tileBodyRect(Point f) { return {f.x, f.y - 2, f.x + 39, f.y + 30}; }
// The face's top-edge row, repainted over every tile body by the final pass of the board.
Region topEdgeRow(Point f) { return {f.x, f.y, f.x + 32, f.y}; }

// Layout from the face's top-left (x0, r): a 2-row band over x0..x0+39, a right band x0+36..x0+39,
// the face x0..x0+32 from row r to r+30, and the rim x0+33..x0+35. The six 4 x 4 ink blocks cover
// x0+12..x0+23 and r+14..r+21. Every pixel is owned by who.
void drawTileBody(Canvas& cv, Point f, int face, int who) {
    const int x0 = f.x;
    const int r = f.y;
    cv.fill(x0, r - 2, x0 + 39, r - 1, kBand, who);
    cv.fill(x0 + 36, r, x0 + 39, r + 30, kBand, who);
    cv.fill(x0, r, x0 + 32, r, kEdgeFace, who);
    cv.fill(x0, r + 1, x0 + 32, r + 30, kFaceBody, who);
    cv.fill(x0 + 33, r, x0 + 35, r + 30, kRim, who);
    cv.put(x0 + 36, r + 28, kSide, who);
    cv.put(x0 + 37, r + 28, kSide, who);
    // Out-of-range faces are clamped to 0..kFaceCount - 1 and are drawn as the nearest valid face.
    const std::uint8_t* code = kFaceCodes[std::clamp(face, 0, kFaceCount - 1)];
    for (int k = 0; k < 6; ++k) {
        const int bx = x0 + 12 + 4 * (k % 3);
        const int by = r + 14 + 4 * (k / 3);
        cv.fill(bx, by, bx + 3, by + 3, kInk[code[k]], who);
    }
}

// The game's hint: green over the tile's top and right bands, one patch per tile.
void drawHintMark(Canvas& cv, Point f) {
    // The mark covers the top band and the upper 21 rows of the right band. It is owned by
    // kOwnerOther, so marked pixels stop counting as the tile's in the owner map.
    cv.fill(f.x, f.y - 2, f.x + 39, f.y - 1, kHint, kOwnerOther);
    cv.fill(f.x + 36, f.y, f.x + 39, f.y + 20, kHint, kOwnerOther);
}

// ---------------------------------------------------------------------------------------------
// Pieces of the screen.

// Round golden button with a dark "?": small enough that the felt shows in the corners of its
// 19 x 19 reference image, which keeps it apart from the yellow and orange dialog buttons.
void drawHelpButton(Canvas& cv, Point o, bool hovered) {
    // A disc of radius 11 (d2 <= 121); the outer ring with d2 > 90 takes the rim colour, and
    // hitTest uses the same radius.
    const Point c = helpButtonCentre(o);
    const Bgr gold = hovered ? rgb(250, 196, 84) : rgb(204, 142, 22);
    const Bgr rim = hovered ? rgb(170, 110, 40) : rgb(110, 70, 12);
    for (int dy = -11; dy <= 11; ++dy)
        for (int dx = -11; dx <= 11; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 > 121) continue;
            Bgr col = d2 > 90 ? rim : gold;
            // A lighter patch in the upper-left of the inner disc.
            if (d2 <= 90 && dy < -3 && dx < -1) col = lighten(col, 18);
            cv.put(c.x + dx, c.y + dy, col);
        }
    drawText(cv.bitmap, c.x - 5, c.y - 7, "?", 2, 2, rgb(60, 34, 6));
}

void drawSeason(Canvas& cv, Point o, Season season, bool dimmedLook) {
    (void)dimmedLook;
    // A 27 x 27 brown frame with a 23 x 23 sky square inside, both centred on seasonCentre.
    const Point c = seasonCentre(o);
    cv.fill(c.x - 13, c.y - 13, c.x + 13, c.y + 13, rgb(92, 62, 36));
    Bgr sky;
    switch (season) {
        case Season::Spring: sky = rgb(176, 214, 150); break;
        case Season::Summer: sky = rgb(112, 186, 232); break;
        case Season::Autumn: sky = rgb(196, 160, 104); break;
        case Season::Winter: sky = rgb(150, 168, 204); break;
    }
    cv.fill(c.x - 11, c.y - 11, c.x + 11, c.y + 11, sky);
    // Two overlapping rectangles, 3 x 5 and 5 x 3, form a rounded plus with a centre dot of
    // another colour.
    auto blob = [&](int x, int y, Bgr petal, Bgr centre) {
        cv.fill(c.x + x - 1, c.y + y - 2, c.x + x + 1, c.y + y + 2, petal);
        cv.fill(c.x + x - 2, c.y + y - 1, c.x + x + 2, c.y + y + 1, petal);
        cv.put(c.x + x, c.y + y, centre);
    };
    switch (season) {
        case Season::Spring:
            blob(-5, -4, rgb(240, 128, 180), rgb(250, 220, 60));
            blob(5, -1, rgb(236, 100, 160), rgb(250, 220, 60));
            blob(-2, 6, rgb(244, 150, 196), rgb(250, 220, 60));
            break;
        case Season::Summer:
            // A shallow stem from (-8, -4) to (8, 4); the integer i / 2 makes it step every other
            // column.
            for (int i = -8; i <= 8; ++i) cv.put(c.x + i, c.y + i / 2, rgb(60, 100, 30));
            blob(-5, -5, rgb(36, 150, 48), rgb(60, 100, 30));
            blob(4, 3, rgb(64, 172, 40), rgb(60, 100, 30));
            blob(-3, 5, rgb(36, 150, 48), rgb(60, 100, 30));
            blob(6, -6, rgb(64, 172, 40), rgb(60, 100, 30));
            break;
        case Season::Autumn:
            blob(-4, -5, rgb(238, 116, 24), rgb(120, 40, 10));
            blob(5, 0, rgb(226, 84, 20), rgb(120, 40, 10));
            blob(-3, 6, rgb(246, 150, 40), rgb(120, 40, 10));
            break;
        case Season::Winter:
            for (int i = -8; i <= 8; ++i) {
                cv.put(c.x + i, c.y, kWhite);
                cv.put(c.x, c.y + i, kWhite);
                // The 3 / 4 factor keeps the diagonals within about 6 pixels of the centre,
                // shorter than the 8-pixel cross arms.
                cv.put(c.x + i * 3 / 4, c.y + i * 3 / 4, kWhite);
                cv.put(c.x + i * 3 / 4, c.y - i * 3 / 4, kWhite);
            }
            break;
    }
}

void drawTriangleButton(Canvas& cv, const Region& rc, bool pointsLeft, bool hovered) {
    const Bgr grey = hovered ? rgb(212, 212, 212) : rgb(176, 176, 176);
    cv.fill(rc, grey);
    cv.frame(rc, rgb(104, 104, 104), 2);
    const Point c = RegionCentre(rc);
    // Column i has half-height i, so the tip is one pixel tall and the widest column is 15 tall.
    // With pointsLeft the tip is at c.x - 4; otherwise it is at c.x + 4.
    for (int i = 0; i <= 7; ++i) {
        const int x = pointsLeft ? c.x - 4 + i : c.x + 4 - i;
        cv.fill(x, c.y - i, x, c.y + i, rgb(12, 12, 12));
    }
}

void drawHomeIcon(Canvas& cv, Point h) {
    cv.fill(h.x - 13, h.y - 13, h.x + 13, h.y + 13, rgb(72, 72, 78));
    const Bgr w = kWhite;
    // Row i of the roof spans 2i + 1 pixels, from the apex at h.y - 8 down to a 17-pixel base at
    // h.y.
    for (int i = 0; i <= 8; ++i) cv.fill(h.x - i, h.y - 8 + i, h.x + i, h.y - 8 + i, w);  // roof
    cv.fill(h.x - 6, h.y + 1, h.x + 6, h.y + 8, w);                                        // walls
    cv.fill(h.x - 1, h.y + 4, h.x + 1, h.y + 8, rgb(72, 72, 78));                           // door
}

// A dialog darkens the game (to 45 %); the site's page around it stays as it is.
void dimGame(Canvas& cv, const RenderOptions& options) {
    // On a site page only the game area is dimmed, the same rectangle drawBoardScreen fills;
    // otherwise the whole window is dimmed.
    Region rc{0, 0, cv.bitmap.width() - 1, cv.bitmap.height() - 1};
    if (options.sitePage) rc = offset(options.origin, -20, -575, 770, 28);
    rc.left = std::max(rc.left, 0);
    rc.top = std::max(rc.top, 0);
    rc.right = std::min(rc.right, cv.bitmap.width() - 1);
    rc.bottom = std::min(rc.bottom, cv.bitmap.height() - 1);
    for (int y = rc.top; y <= rc.bottom; ++y) {
        std::uint8_t* row = cv.bitmap.row(y);
        // Each byte is scaled by 115 / 256, about 45 %: 200 becomes 89. It writes through the row
        // pointer, 3 bytes per pixel, so the owner map is left as it was.
        for (int x = rc.left * 3; x < (rc.right + 1) * 3; ++x) row[x] = static_cast<std::uint8_t>((row[x] * 115) >> 8);
    }
}

void drawSlots(Canvas& cv, const Game& game, Point o) {
    for (int k = 0; k < game.slotCount(); ++k) {
        const TileGeometry g = slotGeometry(game.slotCount(), k, o);
        // The well reaches from 6 pixels left of and 7 above the face's top-left to 45 right and
        // 35 below, around the tile body that drawTileBody draws there.
        const Region well{g.faceTopLeft.x - 6, g.faceTopLeft.y - 7, g.faceTopLeft.x + 45, g.faceTopLeft.y + 35};
        cv.fill(well, kWell);
        cv.frame(well, kWellEdge, 1);
    }
}

void drawBoardScreen(Canvas& cv, const Game& game, const RenderOptions& options) {
    const Point o = options.origin;
    // Game area: felt board in a wooden frame, the bar with slots and buttons beneath.
    const Region area = offset(o, -20, -575, 770, 28);
    cv.fill(area, kBar);
    // The row gradient runs from kFeltTop at the board's top row toward kFeltBottom at its bottom.
    const Region board = offset(o, -13, -566, 762, -94);
    for (int y = board.top; y <= board.bottom; ++y)
        cv.fill(board.left, y, board.right, y, mix(kFeltTop, kFeltBottom, y - board.top, board.height()));
    cv.frame(offset(o, -19, -572, 768, -88), kFrame, 4);
    cv.frame(offset(o, -15, -568, 764, -92), kFrameLight, 1);

    // The game's name engraved in the felt below the tiles (no tile ever reaches down there).
    {
        const std::string name = "MAHJONG ORCHAL";
        // A darker copy one pixel down and right, then the lighter text over it, gives an engraved
        // look.
        drawText(cv.bitmap, o.x + 374 - textWidth(name, 3) / 2 + 1, o.y - 160 + 1, name, 3, 3, rgb(14, 58, 66));
        drawText(cv.bitmap, o.x + 374 - textWidth(name, 3) / 2, o.y - 160, name, 3, 3, rgb(44, 118, 124));
    }
    {
        const std::string status = std::string("SEASON: ") + seasonName(game.season()) + "   TILES: " + std::to_string(game.remaining());
        std::string upper;
        // Only ASCII a to z are shifted to upper case; digits, spaces and the colon pass
        // unchanged.
        for (char c : status) upper.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
        drawText(cv.bitmap, o.x + 130, o.y + 16, upper, 1, 1, rgb(150, 190, 196));
    }

    drawSlots(cv, game, o);

    // Tiles: layers from the bottom up, then every tile's top-edge row once more, so that a
    // stack in the row behind never hides the top edge that makes a tile readable.
    const auto& tiles = game.tiles();
    std::vector<int> order;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].onBoard) order.push_back(static_cast<int>(i));
    // stable_sort keeps index order within a layer, so a later tile is painted over an earlier one
    // of the same layer. hitTest's >= tie rule relies on this.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return tiles[static_cast<std::size_t>(a)].place.layer < tiles[static_cast<std::size_t>(b)].place.layer;
    });
    for (int i : order) drawTileBody(cv, placeGeometry(tiles[static_cast<std::size_t>(i)].place, o).faceTopLeft, tiles[static_cast<std::size_t>(i)].face, i);
    // Hint marks go under the top-edge pass: a mark must never cut a tile's top edge.
    const auto& held = game.held();
    // Returns held.size() for a tile that is not held, which the two loops use to tell board hints
    // from held hints.
    auto heldSlot = [&](int t) { return static_cast<int>(std::find(held.begin(), held.end(), t) - held.begin()); };
    for (int t : game.hintTiles())
        if (heldSlot(t) >= static_cast<int>(held.size())) drawHintMark(cv, placeGeometry(tiles[static_cast<std::size_t>(t)].place, o).faceTopLeft);
    for (int i : order) {
        const Region edge = topEdgeRow(placeGeometry(tiles[static_cast<std::size_t>(i)].place, o).faceTopLeft);
        // The edge row is repainted with the tile's own owner id, so ground truth and hitTest both
        // give it to that tile even where a tile behind drew its band there.
        cv.fill(edge.left, edge.top, edge.right, edge.bottom, kEdgeFace, i);
    }
    // Held tiles are drawn after the board passes, with owners kOwnerHeldFirst + slot.
    for (std::size_t k = 0; k < held.size(); ++k)
        drawTileBody(cv, slotGeometry(game.slotCount(), static_cast<int>(k), o).faceTopLeft,
                     tiles[static_cast<std::size_t>(held[k])].face, kOwnerHeldFirst + static_cast<int>(k));
    for (int t : game.hintTiles())
        if (heldSlot(t) < static_cast<int>(held.size())) drawHintMark(cv, slotGeometry(game.slotCount(), heldSlot(t), o).faceTopLeft);

    // The board's buttons only show a hover look while no dialog or site page is up; dialog
    // buttons check the hover point on their own.
    const bool live = game.boardActive();
    auto hov = [&](const Region& rc) { return live && hovered(options, rc); };
    drawHelpButton(cv, o, hov(helpButtonRect(o)));
    drawSeason(cv, o, game.season(), false);
    drawButton(cv, hintRect(o), rgb(242, 206, 92), kDark, "HINT", 2, 2, hov(hintRect(o)));
    drawButton(cv, newGameRect(o), rgb(150, 200, 240), kDark, "NEW GAME", 2, 2, hov(newGameRect(o)));
    if (game.slotCount() == 3) drawTriangleButton(cv, slotsLessRect(o), true, hov(slotsLessRect(o)));
    if (game.slotCount() == 1) drawTriangleButton(cv, slotsMoreRect(o), false, hov(slotsMoreRect(o)));
    // SHUFFLE is drawn only when no move is left; hitTest tests the same condition, so the button
    // can only be clicked when it is shown.
    if (game.shuffleShown()) drawButton(cv, shuffleRect(o), rgb(240, 132, 36), kWhite, "SHUFFLE", 2, 3, hov(shuffleRect(o)));
}

void drawDialog(Canvas& cv, const Game& game, const RenderOptions& options) {
    const Point o = options.origin;
    // The board is already drawn by the time this runs; it is dimmed first, and the box and
    // buttons are then drawn undimmed on top.
    dimGame(cv, options);
    const Region box = dialogBox(o);
    cv.fill(box, rgb(246, 238, 220));
    cv.frame(box, rgb(120, 84, 48), 4);
    // A title bar 41 rows tall inside the 4-pixel frame.
    cv.fill(box.left + 4, box.top + 4, box.right - 4, box.top + 44, rgb(120, 40, 50));
    auto title = [&](const std::string& t) {
        drawText(cv.bitmap, RegionCentre(box).x - textWidth(t, 3) / 2, box.top + 14, t, 3, 3, rgb(250, 236, 200));
    };
    auto line = [&](int row, const std::string& t) {
        drawText(cv.bitmap, RegionCentre(box).x - textWidth(t, 2) / 2, box.top + 76 + row * 26, t, 2, 2, rgb(60, 44, 30));
    };
    auto hov = [&](const Region& rc) { return hovered(options, rc); };
    const Bgr yellow = rgb(250, 206, 52);
    switch (game.dialog()) {
        case Dialog::Intro:
            title("MAHJONG ORCHAL");
            line(0, "CLICK A FREE TILE TO MOVE IT");
            line(1, "INTO A SLOT. CLICK ITS TWIN");
            line(2, "TO CLEAR THE PAIR.");
            drawButton(cv, introButton(o), yellow, kDark, "PLAY", 3, 3, hov(introButton(o)));
            break;
        case Dialog::ConfirmNewGame:
            title("NEW GAME");
            line(0, "START A NEW GAME?");
            line(1, "THIS GAME WILL BE LOST.");
            drawButton(cv, confirmYesButton(o), yellow, kDark, "YES", 3, 3, hov(confirmYesButton(o)));
            drawButton(cv, confirmNoButton(o), rgb(170, 170, 176), kDark, "NO", 3, 3, hov(confirmNoButton(o)));
            break;
        case Dialog::Info: {
            title(game.infoFromHelp() ? "HOW TO PLAY" : "NEW SEASON");
            std::string s = seasonName(game.season());
            for (char& c : s) c = static_cast<char>(c - 32);
            if (game.infoFromHelp()) {
                line(0, "A TILE IS FREE WHEN NOTHING");
                line(1, "LIES ON IT AND ONE SIDE IS OPEN.");
            } else {
                line(0, s + " HAS COME!");
                line(1, "KEEP CLEARING PAIRS.");
            }
            drawButton(cv, infoButton(o), rgb(246, 150, 40), kDark, "OK", 3, 3, hov(infoButton(o)));
            break;
        }
        case Dialog::GameOver: {
            title("GAME OVER");
            const bool won = game.won();
            line(0, won ? "WELL DONE! BOARD CLEARED." : "BETTER LUCK NEXT TIME.");
            line(1, "GAMES WON: " + std::to_string(game.gamesWon()));
            // The same choice as dialogYesRect, so the drawn button and the clickable region
            // match.
            const Region rc = game.playAgainLayout() == 2 ? playAgain2(o) : playAgain1(o);
            drawButton(cv, rc, rgb(226, 96, 28), kWhite, "PLAY AGAIN", 2, 2, hov(rc));
            break;
        }
        case Dialog::None: break;
    }
}

void drawSitePage(Canvas& cv, const Game& game, const RenderOptions& options) {
    const Point h = options.home;
    // The page covers the whole window; no board and no home icon are drawn on it.
    cv.fill(0, 0, cv.bitmap.width() - 1, cv.bitmap.height() - 1, kPageBack);
    cv.fill(0, 0, cv.bitmap.width() - 1, 40, kPageHeader);
    drawText(cv.bitmap, 16, 12, "LUMORA GAMES", 3, 2, kWhite);
    const SitePage page = game.sitePage();
    const Region rc = siteButtonRect(page, h);
    if (page == SitePage::Continue) {
        const std::string msg = "THANK YOU FOR PLAYING";
        drawText(cv.bitmap, RegionCentre(rc).x - textWidth(msg, 2) / 2, rc.top - 60, msg, 2, 2, rgb(40, 50, 70));
    } else {
        const std::string msg = "YOUR GAME IS READY";
        drawText(cv.bitmap, RegionCentre(rc).x - textWidth(msg, 2) / 2, rc.top - 50, msg, 2, 2, rgb(40, 50, 70));
    }
    // BACK TO GAME sits on a darker blue than CONTINUE GAME so the two captions never pass for
    // each other, hovered or not.
    const Bgr blue = page == SitePage::BackToGame ? rgb(16, 34, 104) : kSiteBlue;
    // Hovering here does not depend on boardActive, since the page is the only thing shown.
    drawButton(cv, rc, blue, kWhite, siteCaption(page), 2, 2, hovered(options, rc));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void drawTile(PixelBitmap& bitmap, Point faceTopLeft, int face) {
    // The caller's bitmap is moved into a canvas that does not track owners and moved back
    // afterwards, so no pixel copy is made.
    Canvas cv;
    cv.bitmap = std::move(bitmap);
    drawTileBody(cv, faceTopLeft, face, kOwnerOther);
    bitmap = std::move(cv.bitmap);
}

// Window size, game-area origin and home icon centre for a full browser window with page chrome
// around the game.
RenderOptions browserRenderOptions() {
    RenderOptions o;
    o.width = 1100;
    o.height = 760;
    o.origin = {80, 690};
    o.sitePage = true;
    o.home = {1070, 150};
    return o;
}

RenderOptions pageAreaRenderOptions() {
    RenderOptions o;
    o.width = 848;
    o.height = 600;
    o.origin = {30, 572};
    o.sitePage = true;
    o.home = {830, 150};
    return o;
}

// For layer 2, h = 3, v = 0: placeRow gives 30, so ty = o.y - 536 and x0 = o.x + 110 + 60 + 12.
// That makes the face top-left (o.x + 182, o.y - 541) and the reference point (o.x + 210, o.y -
// 536), 28 right of and 5 below the face's top-left.
TileGeometry placeGeometry(const TilePlace& place, Point origin) {
    const int d = placeRow(place);
    const int ty = origin.y - 566 + d;
    const int x0 = origin.x + 110 + 20 * place.h + 12 * (place.layer - 1);
    return {{x0, ty - 5}, {x0 + 28, ty}};
}

// Slots are 65 pixels apart. For two slots, slot 1: left 373 plus an inset of 10 gives a face
// top-left of (o.x + 383, o.y - 82). Any count of 3 or more uses the three-slot layout.
TileGeometry slotGeometry(int slotCount, int slot, Point origin) {
    int left = 0;
    int inset = 0;
    if (slotCount >= 3) {
        left = 275 + 65 * slot;
        inset = 9;
    } else if (slotCount == 2) {
        left = 308 + 65 * slot;
        inset = 10;
    } else {
        left = 335;
        inset = 11;
    }
    const Point f{origin.x + left + inset, origin.y - 87 + 5};
    return {f, {f.x + 28, f.y + 5}};
}

Point helpButtonCentre(Point origin) { return {origin.x + 745, origin.y - 110}; }
Region helpButtonRect(Point origin) {
    const Point c = helpButtonCentre(origin);
    return {c.x - 11, c.y - 11, c.x + 11, c.y + 11};
}

// The click goes through the same hit test as the screen it was drawn on, so a point on a hidden
// button or a dimmed board reaches press as Target::Nothing.
std::vector<Event> clickAt(Game& game, const RenderOptions& options, Point point) {
    return game.press(hitTest(game, options, point));
}

// Inclusive regions relative to the game origin, or the home icon for 13 and 18, as
// makeReferenceScene passes them; unknown positions give the single pixel (0, 0).
Region hotSpotRegion(int position, Point o) {
    switch (position) {
        case 13: return offset(o, -553, 290, -235, 511);
        case 14: return offset(o, 433, -216, 589, -166);
        case 15: return offset(o, 306, -105, 467, -54);
        case 16: return offset(o, 416, -243, 558, -199);
        case 17: return offset(o, 317, -213, 475, -162);
        case 18: return offset(o, -609, -60, -183, 183);
        case 20: return offset(o, 148, -216, 305, -168);
        case 21: return offset(o, 318, -208, 473, -160);
        case 23: return offset(o, 587, -74, 666, -38);
        case 24: return offset(o, 6, -23, 117, 12);
        case 29: return offset(o, 436, -20, 471, 18);
        // The four season positions share one region: seasonCentre plus or minus 14, just enough
        // to hold the 27 x 27 picture.
        case 30: case 31: case 32: case 33: return offset(o, 484, -104, 512, -76);
        case 35: return offset(o, 103, 15, 258, 21);
        case 36: return offset(o, 274, -20, 309, 16);
        default: return {0, 0, 0, 0};
    }
}

namespace {

// A game on a site page returns right after the page is drawn. options.sitePage only adds chrome
// behind a board.
Canvas paint(const Game& game, const RenderOptions& options, bool trackOwners) {
    Canvas cv;
    // A width or height below 1 is raised to 1 so the bitmap is never empty.
    cv.bitmap = PixelBitmap(std::max(1, options.width), std::max(1, options.height), kWindowBack);
    cv.trackOwners = trackOwners;
    if (trackOwners) cv.owner.assign(static_cast<std::size_t>(cv.bitmap.width()) * static_cast<std::size_t>(cv.bitmap.height()), kOwnerNone);
    if (game.sitePage() != SitePage::None) {
        drawSitePage(cv, game, options);
        return cv;
    }
    if (options.sitePage) {
        cv.fill(0, 0, cv.bitmap.width() - 1, cv.bitmap.height() - 1, kPageBack);
        cv.fill(0, 0, cv.bitmap.width() - 1, 40, kPageHeader);
        drawText(cv.bitmap, 16, 12, "LUMORA GAMES", 3, 2, kWhite);
        drawHomeIcon(cv, options.home);
    }
    drawBoardScreen(cv, game, options);
    if (game.dialog() != Dialog::None) drawDialog(cv, game, options);
    return cv;
}

// Maps each season to its position in screenState; the fallback after the switch returns the
// Spring position.
int seasonPosition(Season s) {
    switch (s) {
        case Season::Spring: return 31;
        case Season::Summer: return 30;
        case Season::Autumn: return 33;
        case Season::Winter: return 32;
    }
    return 31;
}

}  // namespace

PixelBitmap renderScreen(const Game& game, const RenderOptions& options) { return paint(game, options, false).bitmap; }

// Each entry is the board tile index that drew that pixel, or kNotATile. Text drawn with drawText
// does not go through Canvas, so text pixels keep the owner of whatever lay under them.
std::vector<int> drawnTileMap(const Game& game, const RenderOptions& options) {
    std::vector<int> map = paint(game, options, true).owner;
    for (int& who : map)
        if (who < 0 || who >= kOwnerHeldFirst) who = kNotATile;
    return map;
}

GroundTruth makeGroundTruth(const Game& game, const RenderOptions& options) {
    GroundTruth gt;
    gt.origin = options.origin;
    gt.helpCentre = helpButtonCentre(options.origin);
    // The home icon is only drawn with page chrome around a board, not on a site page.
    gt.homeShown = options.sitePage && game.sitePage() == SitePage::None;
    gt.homeCentre = options.home;
    // 40 positions, '.' for absent and 'X' for shown. Site pages and dialogs return early with
    // their own marks, variant 8 or 1, and no tile lists.
    gt.screenState.assign(40, '.');
    auto mark = [&](int p) { gt.screenState[static_cast<std::size_t>(p)] = 'X'; };

    if (game.sitePage() != SitePage::None) {
        gt.variant = 8;
        gt.sitePage = game.sitePage();
        mark(game.sitePage() == SitePage::Continue ? 13 : 18);
        return gt;
    }
    if (game.dialog() != Dialog::None) {
        gt.variant = 1;
        switch (game.dialog()) {
            case Dialog::Intro: mark(14); break;
            case Dialog::ConfirmNewGame: mark(20); break;
            case Dialog::Info: mark(21); break;
            case Dialog::GameOver:
                mark(22);
                gt.playAgainLayout = game.playAgainLayout();
                break;
            case Dialog::None: break;
        }
        return gt;
    }
    gt.variant = 3;
    mark(seasonPosition(game.season()));
    if (game.shuffleShown()) mark(15);
    mark(23);
    mark(24);
    // Exactly one of 36, 29 or 35 is marked, for three, one or two slots.
    if (game.slotCount() == 3) mark(36);
    else if (game.slotCount() == 1) mark(29);
    else mark(35);

    // A second paint with owners tracked gives the map that faceOverdrawnPixels and hitTest's
    // visible-tile logic are measured against.
    const Canvas cv = paint(game, options, true);
    const auto& tiles = game.tiles();
    // The window relative to the face's top-left is f.x+5..f.x+26 by f.y+3..f.y+29, 22 x 27 = 594
    // pixels inside the face, each counted when it is owned by anything else.
    auto overdrawn = [&](Point ref, int who) {
        int count = 0;
        for (int y = ref.y - 2; y <= ref.y + 24; ++y)
            for (int x = ref.x - 23; x <= ref.x - 2; ++x)
                if (cv.ownerAt(x, y) != who) ++count;
        return count;
    };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i].onBoard) continue;
        TileTruth t;
        t.index = static_cast<int>(i);
        t.reference = placeGeometry(tiles[i].place, options.origin).reference;
        t.layer = tiles[i].place.layer;
        t.free = game.isFree(static_cast<int>(i));
        t.face = tiles[i].face;
        t.faceOverdrawnPixels = overdrawn(t.reference, static_cast<int>(i));
        gt.tiles.push_back(t);
    }
    // Sorting by layer with stable_sort gives the same order the tiles were drawn in.
    std::stable_sort(gt.tiles.begin(), gt.tiles.end(), [](const TileTruth& a, const TileTruth& b) { return a.layer < b.layer; });
    const auto& held = game.held();
    for (std::size_t k = 0; k < held.size(); ++k) {
        TileTruth t;
        t.index = held[k];
        t.reference = slotGeometry(game.slotCount(), static_cast<int>(k), options.origin).reference;
        // Held tiles are always reported free.
        t.free = true;
        t.held = true;
        t.slot = static_cast<int>(k);
        t.face = tiles[static_cast<std::size_t>(held[k])].face;
        t.faceOverdrawnPixels = overdrawn(t.reference, kOwnerHeldFirst + static_cast<int>(k));
        gt.held.push_back(t);
    }
    for (int t : game.hintTiles()) {
        const auto it = std::find(held.begin(), held.end(), t);
        const Point f = it != held.end() ? slotGeometry(game.slotCount(), static_cast<int>(it - held.begin()), options.origin).faceTopLeft
                                         : placeGeometry(tiles[static_cast<std::size_t>(t)].place, options.origin).faceTopLeft;
        // The patch spans f.x..f.x+39 and f.y-2..f.y+20, so its centre is (f.x + 19.5, f.y + 9),
        // rounded up to f.x + 20.
        gt.hintMarks.push_back({f.x + 20, f.y + 9});  // centre of the patch's bounding box
    }
    return gt;
}

// Checked in this priority order: site page button, dialog buttons, help disc, bar buttons, held
// tiles, then board tiles. A dialog or site page stops every test below it.
Hit hitTest(const Game& game, const RenderOptions& options, Point p) {
    const Point o = options.origin;
    if (game.sitePage() != SitePage::None) {
        if (PointInRegion(siteButtonRect(game.sitePage(), options.home), p)) return {Target::SiteButton};
        return {};
    }
    if (game.dialog() != Dialog::None) {
        if (PointInRegion(dialogYesRect(game, o), p)) return {Target::DialogYes};
        if (game.dialog() == Dialog::ConfirmNewGame && PointInRegion(confirmNoButton(o), p)) return {Target::DialogNo};
        return {};
    }
    // A distance test matching the drawn disc, so the corners of the help button's square are not
    // hits.
    if (PointDistance(p.x, p.y, helpButtonCentre(o).x, helpButtonCentre(o).y) <= 11.0f) return {Target::Help};
    if (PointInRegion(hintRect(o), p)) return {Target::Hint};
    if (PointInRegion(newGameRect(o), p)) return {Target::NewGame};
    if (game.shuffleShown() && PointInRegion(shuffleRect(o), p)) return {Target::Shuffle};
    if (game.slotCount() == 3 && PointInRegion(slotsLessRect(o), p)) return {Target::SlotsLess};
    if (game.slotCount() == 1 && PointInRegion(slotsMoreRect(o), p)) return {Target::SlotsMore};
    const auto& held = game.held();
    for (std::size_t k = 0; k < held.size(); ++k) {
        const Point f = slotGeometry(game.slotCount(), static_cast<int>(k), o).faceTopLeft;
        // Held tiles are tested with the full body rectangle.
        if (PointInRegion(tileBodyRect(f), p)) return {Target::HeldTile, held[k], static_cast<int>(k)};
    }
    // The topmost tile as drawn: the final pass of top-edge rows lies over every tile body, then
    // the bodies, higher layers over lower ones and later tiles over earlier ones of a layer.
    const auto& tiles = game.tiles();
    auto topmost = [&](auto covers) {
        int best = -1;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (!tiles[i].onBoard || !covers(placeGeometry(tiles[i].place, o).faceTopLeft)) continue;
            // With >=, a later tile wins a tie in layer, matching the stable layer-sorted drawing
            // order.
            if (best < 0 || tiles[i].place.layer >= tiles[static_cast<std::size_t>(best)].place.layer) best = static_cast<int>(i);
        }
        return best;
    };
    // Top-edge rows are tested first because the final pass paints them over every body. A point
    // on such a row belongs to that tile even inside another tile's body.
    int best = topmost([&](Point f) { return PointInRegion(topEdgeRow(f), p); });
    if (best < 0) best = topmost([&](Point f) { return PointInRegion(tileBodyRect(f), p); });
    if (best >= 0) return {Target::Tile, best};
    return {};
}

}  // namespace orchal
