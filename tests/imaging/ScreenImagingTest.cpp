#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "imaging/BitmapOps.h"
#include "imaging/DrawingLog.h"
#include "imaging/ScreenImaging.h"

ResourceTable imagingTestResources();

namespace {

constexpr WindowHandle kDesktop = 1;
constexpr WindowHandle kGame = 42;
constexpr WindowHandle kGone = 77;

Bgr screenPixel(std::int32_t x, std::int32_t y) {
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + y + 1)};
}

// A screen of fixed pixels; off-screen parts of a copy are black.
class FakeScreen : public ScreenSource {
public:
    FakeScreen(std::int32_t width, std::int32_t height) : framebuffer(width, height) {
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) framebuffer.set(x, y, screenPixel(x, y));
    }

    WindowHandle desktopWindow() const override { return kDesktop; }
    std::optional<ScreenRect> windowRect(WindowHandle window) const override {
        if (window == kDesktop) return ScreenRect{0, 0, framebuffer.width(), framebuffer.height()};
        const auto it = windows.find(window);
        if (it == windows.end()) return std::nullopt;
        return it->second;
    }
    bool copyScreen(const Region& region, PixelBitmap& out) override {
        ++copies;
        lastCopy = region;
        if (wrongSize) {  // a faulty back end: 1 x 1, or nothing at all
            out = copies % 2 ? PixelBitmap(1, 1) : PixelBitmap();
            return true;
        }
        out = PixelBitmap(region.right - region.left + 1, region.bottom - region.top + 1);
        for (std::int32_t y = 0; y < out.height(); ++y)
            for (std::int32_t x = 0; x < out.width(); ++x)
                if (framebuffer.contains(region.left + x, region.top + y))
                    out.set(x, y, framebuffer.at(region.left + x, region.top + y));
        return !failCopies;
    }

    // With `reportsDrawing`, pixels changed through draw() are reported as drawn.
    std::uint64_t drawingMark() override { return drawn.mark(); }
    std::optional<Region> drawnWithin(std::uint64_t mark, const Region& region) override {
        if (!reportsDrawing) return region;
        return drawn.drawnWithin(mark, region);
    }
    void draw(Point p, Bgr colour) {
        framebuffer.set(p.x, p.y, colour);
        drawn.add({p.x, p.y, p.x, p.y});
    }

    PixelBitmap framebuffer;
    std::map<WindowHandle, ScreenRect> windows;
    bool reportsDrawing = false;
    DrawingLog drawn;
    int copies = 0;
    Region lastCopy{};
    bool failCopies = false;
    bool wrongSize = false;
};

// True when `bitmap` shows the screen from (left, top), with black wherever the screen ends.
::testing::AssertionResult showsScreenFrom(const PixelBitmap& bitmap, const FakeScreen& screen, std::int32_t left,
                                           std::int32_t top) {
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        for (std::int32_t x = 0; x < bitmap.width(); ++x) {
            const std::int32_t sx = left + x, sy = top + y;
            const Bgr expected = screen.framebuffer.contains(sx, sy) ? screenPixel(sx, sy) : Bgr{};
            if (bitmap.at(x, y) != expected)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

// A window rectangle's right and bottom lie one beyond its pixels; a region's edges are its pixels.
TEST(WindowRectangles, ConvertToThePixelsTheyCoverAndBack) {
    struct Case {
        ScreenRect rect;
        Region pixels;
        Region snapshotArea;  // relative to the rectangle's top-left corner
        Region onScreen;      // that area on the screen
    };
    const Case cases[] = {
        {{10, 20, 110, 70}, {10, 20, 109, 69}, {0, 0, 9, 4}, {10, 20, 19, 24}},
        {{5, 5, 6, 6}, {5, 5, 5, 5}, {0, 0, 0, 0}, {5, 5, 5, 5}},
        {{-30, 40, 800, 700}, {-30, 40, 799, 699}, {35, -5, 100, 10}, {5, 35, 70, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.left) + "," + std::to_string(c.rect.top));
        EXPECT_EQ(pixelsOf(c.rect), c.pixels);
        EXPECT_EQ(screenRectOf(c.pixels), c.rect);
        EXPECT_EQ(c.pixels.width(), c.rect.right - c.rect.left);
        EXPECT_EQ(c.pixels.height(), c.rect.bottom - c.rect.top);
        EXPECT_EQ(snapshotToScreen(c.snapshotArea, c.rect), c.onScreen);
    }
}

TEST(ScreenImaging, SnapshotCoversTheWindowPlusOneColumnAndOneRow) {
    FakeScreen screen(120, 90);
    screen.windows[kGame] = {10, 5, 30, 17};  // right and bottom one pixel beyond the window
    ScreenImaging imaging(screen, imagingTestResources());
    ASSERT_TRUE(imaging.TakeSnapshot(kGame));
    EXPECT_EQ(screen.lastCopy, (Region{10, 5, 30, 17}));
    ASSERT_EQ(imaging.snapshot().width(), 21);
    ASSERT_EQ(imaging.snapshot().height(), 13);
    EXPECT_EQ(imaging.snapshot().at(0, 0), screenPixel(10, 5));
    EXPECT_EQ(imaging.snapshot().at(20, 12), screenPixel(30, 17));  // the extra column and row
    EXPECT_TRUE(showsScreenFrom(imaging.snapshot(), screen, 10, 5));
}

// A snapshot ends at the screen's right and bottom edges, however far the window reaches.
TEST(ScreenImaging, SnapshotEndsAtTheScreenEdge) {
    struct Case {
        const char* what;
        ScreenRect window;
        std::int32_t width, height;  // of the snapshot
    };
    const Case cases[] = {
        {"past the right and bottom edges", {100, 50, 130, 95}, 20, 40},
        {"past the top edge", {100, -4, 110, 20}, 11, 25},
        {"8000 x 8000 from the top left", {0, 0, 8000, 8000}, 120, 90},
        {"wholly beyond the right edge", {200, 10, 230, 30}, 1, 21},
    };
    for (const Case& c : cases) {
        FakeScreen screen(120, 90);
        screen.windows[kGame] = c.window;
        ScreenImaging imaging(screen, imagingTestResources());
        ASSERT_TRUE(imaging.TakeSnapshot(kGame)) << c.what;
        EXPECT_EQ(imaging.snapshot().width(), c.width) << c.what;
        EXPECT_EQ(imaging.snapshot().height(), c.height) << c.what;
        EXPECT_TRUE(showsScreenFrom(imaging.snapshot(), screen, c.window.left, c.window.top)) << c.what;
        // A refresh keeps the snapshot and reads beyond it as black.
        const std::uint64_t serial = imaging.snapshotSerial();
        ASSERT_TRUE(imaging.RefreshSnapshot(kGame, c.window, {{0, 0, 200, 200}})) << c.what;
        EXPECT_EQ(imaging.snapshot().width(), c.width) << c.what;
        EXPECT_NE(imaging.snapshotSerial(), serial) << c.what;
        PixelBitmap cut;
        ASSERT_TRUE(imaging.CaptureRegion(kGame, {c.width, 0, c.width, 0}, cut)) << c.what;
        EXPECT_EQ(cut.at(0, 0), Bgr{}) << c.what;
    }
}

TEST(ScreenImaging, VanishedWindowEmptiesTheSnapshot) {
    FakeScreen screen(60, 40);
    screen.windows[kGame] = {0, 0, 20, 20};
    ScreenImaging imaging(screen, imagingTestResources());
    ASSERT_TRUE(imaging.TakeSnapshot(kGame));
    EXPECT_FALSE(imaging.TakeSnapshot(kGone));
    EXPECT_TRUE(imaging.snapshot().empty());
    PixelBitmap cut;
    ASSERT_TRUE(imaging.CaptureRegion(kGame, Region{0, 0, 3, 2}, cut));
    EXPECT_EQ(cut, PixelBitmap(4, 3));  // nothing left to cut from: black
}

TEST(ScreenImaging, CaptureFromAnotherWindowReadsOnlyTheSnapshot) {
    FakeScreen screen(100, 80);
    screen.windows[kGame] = {20, 10, 60, 50};
    ScreenImaging imaging(screen, imagingTestResources());
    ASSERT_TRUE(imaging.TakeSnapshot(kGame));
    const int copiesAfterSnapshot = screen.copies;
    screen.framebuffer = PixelBitmap(100, 80, Bgr{9, 9, 9});  // the screen changes

    PixelBitmap cut;
    ASSERT_TRUE(imaging.CaptureRegion(kGame, Region{3, 4, 12, 9}, cut));
    ASSERT_EQ(cut.width(), 10);
    ASSERT_EQ(cut.height(), 6);
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 10; ++x) ASSERT_EQ(cut.at(x, y), screenPixel(23 + x, 14 + y));
    // Snapshot coordinates apply whatever non-desktop window is passed.
    PixelBitmap other;
    ASSERT_TRUE(imaging.CaptureRegion(kGone, Region{3, 4, 12, 9}, other));
    EXPECT_EQ(other, cut);
    // Partly outside the snapshot (41 x 41): in-range pixels unchanged, the rest black.
    PixelBitmap edge;
    ASSERT_TRUE(imaging.CaptureRegion(kGame, Region{38, -2, 43, 1}, edge));
    ASSERT_EQ(edge.width(), 6);
    ASSERT_EQ(edge.height(), 4);
    EXPECT_EQ(edge.at(0, 2), screenPixel(58, 10));
    EXPECT_EQ(edge.at(2, 3), screenPixel(60, 11));
    EXPECT_EQ(edge.at(3, 3), Bgr{});
    EXPECT_EQ(edge.at(0, 1), Bgr{});
    EXPECT_EQ(screen.copies, copiesAfterSnapshot);
}

TEST(ScreenImaging, DesktopCaptureReadsTheLiveScreen) {
    FakeScreen screen(50, 40);
    ScreenImaging imaging(screen, imagingTestResources());
    PixelBitmap pixel;
    ASSERT_TRUE(imaging.CaptureRegion(kDesktop, Region{7, 9, 7, 9}, pixel));
    ASSERT_EQ(pixel.width(), 1);
    ASSERT_EQ(pixel.height(), 1);
    EXPECT_EQ(pixel.at(0, 0), screenPixel(7, 9));

    PixelBitmap corner;
    ASSERT_TRUE(imaging.CaptureRegion(kDesktop, Region{45, 35, 54, 44}, corner));
    EXPECT_TRUE(showsScreenFrom(corner, screen, 45, 35));  // off-screen part black
}

TEST(ScreenImaging, FailedOrMisbehavingCopiesStillGiveTheRequestedSize) {
    FakeScreen screen(50, 40);
    ScreenImaging imaging(screen, imagingTestResources());
    PixelBitmap out;
    screen.failCopies = true;
    EXPECT_FALSE(imaging.CaptureRegion(kDesktop, Region{0, 0, 9, 4}, out));
    EXPECT_EQ(out.width(), 10);
    EXPECT_EQ(out.height(), 5);
    screen.failCopies = false;
    screen.wrongSize = true;
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(imaging.CaptureRegion(kDesktop, Region{0, 0, 9, 4}, out));
        EXPECT_EQ(out, PixelBitmap(10, 5));
    }

    // Unusable regions: empty bitmap and failure, for both sources.
    for (const WindowHandle source : {kDesktop, kGame}) {
        EXPECT_FALSE(imaging.CaptureRegion(source, Region{5, 0, 4, 0}, out));
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(imaging.CaptureRegion(source, Region{0, 0, 100000, 100000}, out));
        EXPECT_TRUE(out.empty());
    }
}

// A 300 x 400 game window with a 4 x 3 marker drawn at snapshot (103, 206).
class RegionSearch : public ::testing::Test {
protected:
    RegionSearch() : screen(400, 500), imaging(screen, imagingTestResources()) {
        screen.framebuffer = PixelBitmap(400, 500, Bgr{30, 30, 30});
        marker = *loadTableBitmap(imagingTestResources(), 300);
        for (std::int32_t y = 0; y < marker.height(); ++y)
            for (std::int32_t x = 0; x < marker.width(); ++x)
                screen.framebuffer.set(50 + 103 + x, 20 + 206 + y, marker.at(x, y));
        screen.windows[kGame] = {50, 20, 350, 420};
        EXPECT_TRUE(imaging.TakeSnapshot(kGame));
    }
    FakeScreen screen;
    ScreenImaging imaging;
    PixelBitmap marker;
};

TEST_F(RegionSearch, CentreIsInSourceCoordinates) {
    Point centre{-1, -1};
    ASSERT_TRUE(imaging.FindSubImageInRegion(kGame, marker, Region{100, 200, 199, 299}, 0, centre));
    EXPECT_EQ(centre, (Point{105, 207}));  // (5, 7) in the capture
    centre = {-1, -1};
    ASSERT_TRUE(imaging.FindResourceInRegion(kGame, 300, Region{100, 200, 199, 299}, 0, centre));
    EXPECT_EQ(centre, (Point{105, 207}));
    // The same picture on the live screen, through the desktop window.
    ASSERT_TRUE(imaging.FindResourceInRegion(kDesktop, 300, Region{150, 220, 180, 240}, 0, centre));
    EXPECT_EQ(centre, (Point{155, 227}));
}

// The reference image as a browser draws it at another scale: each scale is a search of its own,
// also when repeated on the same pixels.
TEST_F(RegionSearch, AScaledSearchLooksForThePictureAtItsScale) {
    const PixelBitmap doubled = scaleBitmapSmooth(marker, 200);
    for (std::int32_t y = 0; y < doubled.height(); ++y)
        for (std::int32_t x = 0; x < doubled.width(); ++x)
            screen.framebuffer.set(50 + 200 + x, 20 + 300 + y, doubled.at(x, y));
    ASSERT_TRUE(imaging.TakeSnapshot(kGame));
    const Region window{0, 0, 299, 399};
    for (int round = 0; round < 2; ++round) {
        Point centre{-1, -1};
        ASSERT_TRUE(imaging.findScaledResourceInRegion(kGame, 300, 200, window, 0, centre)) << round;
        EXPECT_EQ(centre, (Point{204, 303})) << round;
        ASSERT_TRUE(imaging.findScaledResourceInRegion(kGame, 300, 100, window, 0, centre)) << round;
        EXPECT_EQ(centre, (Point{105, 207})) << round;
        centre = {-5, -5};
        EXPECT_FALSE(imaging.findScaledResourceInRegion(kGame, 300, 150, window, 0, centre)) << round;
        EXPECT_FALSE(imaging.findScaledResourceInRegion(kGame, 301, 200, window, 0, centre)) << round;
        EXPECT_EQ(centre, (Point{-5, -5}));
    }
    // On the live screen through the desktop window.
    Point centre{-1, -1};
    ASSERT_TRUE(imaging.findScaledResourceInRegion(kDesktop, 300, 200, Region{240, 310, 270, 330}, 0, centre));
    EXPECT_EQ(centre, (Point{254, 323}));
}

TEST_F(RegionSearch, FailuresLeaveTheCallersPointAlone) {
    Point centre{-5, -5};
    EXPECT_FALSE(imaging.FindResourceInRegion(kGame, 301, Region{0, 0, 299, 399}, 100, centre));   // unknown
    EXPECT_FALSE(imaging.FindResourceInRegion(kGame, 12, Region{0, 0, 299, 399}, 100, centre));    // unreadable
    EXPECT_FALSE(imaging.FindResourceInRegion(kGame, 300, Region{0, 0, 105, 399}, 0, centre));     // cut off
    EXPECT_FALSE(imaging.FindSubImageInRegion(kGame, marker, Region{9, 9, 8, 9}, 100, centre));    // bad region
    screen.failCopies = true;
    EXPECT_FALSE(imaging.FindResourceInRegion(kDesktop, 300, Region{150, 220, 180, 240}, 0, centre));
    EXPECT_EQ(centre, (Point{-5, -5}));
}

TEST_F(RegionSearch, SearchesUseTheToleranceSetLast) {
    PixelBitmap dimmed = marker;
    for (std::uint8_t& b : dimmed.bytes()) b = static_cast<std::uint8_t>(b > 20 ? b - 20 : b + 20);
    Point centre{-1, -1};
    EXPECT_FALSE(imaging.FindSubImageInRegion(kGame, dimmed, Region{0, 0, 299, 399}, 0, centre));
    imaging.setColourTolerance(20);
    ASSERT_TRUE(imaging.FindSubImageInRegion(kGame, dimmed, Region{0, 0, 299, 399}, 0, centre));
    EXPECT_EQ(centre, (Point{105, 207}));
    ASSERT_TRUE(imaging.FindSubImage(imaging.snapshot(), dimmed, 0, centre));
    imaging.setColourTolerance(19);
    EXPECT_FALSE(imaging.FindSubImage(imaging.snapshot(), dimmed, 0, centre));
    // Another instance keeps its own tolerance.
    ScreenImaging fresh(screen, imagingTestResources());
    EXPECT_EQ(fresh.colourTolerance(), 0);
}

TEST_F(RegionSearch, CountColourInRegionCountsTheCapture) {
    const Colour swapped = makeColour(0, 0, 200);  // the frame colour with red and blue swapped
    EXPECT_EQ(imaging.CountColourInRegion(kGame, swapped, Region{0, 0, 299, 399}, 0), 0);
    const Colour frame = toColour(marker.at(0, 0));
    EXPECT_EQ(imaging.CountColourInRegion(kGame, frame, Region{0, 0, 299, 399}, 0), 10);
    EXPECT_EQ(imaging.CountColourInRegion(kGame, frame, Region{103, 206, 104, 208}, 0), 5);
    EXPECT_EQ(imaging.CountColourInRegion(kGame, frame, Region{5, 5, 4, 5}, 255), 0);
}

}  // namespace

// A refresh copies only the parts asked for, into the snapshot of the same window and size, and
// moves the serial on only when the parts or their pixels differ from the previous refresh's.
TEST_F(RegionSearch, RefreshCopiesOnlyItsPartsAndTellsWhetherTheyChanged) {
    const std::vector<Region> parts{{100, 200, 119, 219}, {0, 0, 9, 4}};
    std::uint64_t serial = imaging.snapshotSerial();
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    EXPECT_NE(imaging.snapshotSerial(), serial) << "the first refresh after a whole snapshot";
    serial = imaging.snapshotSerial();
    const int copiesBefore = screen.copies;
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    EXPECT_EQ(screen.copies - copiesBefore, 2);
    EXPECT_EQ(screen.lastCopy, (Region{50, 20, 59, 24}));  // the second part, on the screen
    EXPECT_EQ(imaging.snapshotSerial(), serial) << "same parts, same pixels";

    struct Case {
        const char* what;
        Point screenPixel;     // changed before the refresh (screen coordinates)
        bool serialMoves;
        bool snapshotShowsIt;  // the snapshot's pixel follows the screen
    };
    const Case cases[] = {
        {"a pixel outside the parts", {50 + 200, 20 + 300}, false, false},
        {"a pixel inside a part", {50 + 110, 20 + 210}, true, true},
        {"the last pixel of a part", {50 + 9, 20 + 4}, true, true},
    };
    for (const Case& c : cases) {
        screen.framebuffer.set(c.screenPixel.x, c.screenPixel.y, Bgr{1, 2, 3});
        serial = imaging.snapshotSerial();
        ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts)) << c.what;
        EXPECT_EQ(imaging.snapshotSerial() != serial, c.serialMoves) << c.what;
        EXPECT_EQ(imaging.snapshot().at(c.screenPixel.x - 50, c.screenPixel.y - 20) == (Bgr{1, 2, 3}), c.snapshotShowsIt)
            << c.what;
    }

    // Other parts count as a change; another size, or another window, takes a whole snapshot.
    serial = imaging.snapshotSerial();
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], {parts[0]}));
    EXPECT_NE(imaging.snapshotSerial(), serial);
    screen.windows[kGame] = {50, 20, 351, 420};
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    EXPECT_EQ(screen.lastCopy, (Region{50, 20, 351, 420}));
    EXPECT_EQ(imaging.snapshot().width(), 302);
    screen.windows[kGone + 1] = {50, 20, 351, 420};
    ASSERT_TRUE(imaging.RefreshSnapshot(kGone + 1, screen.windows[kGone + 1], parts));
    EXPECT_EQ(screen.lastCopy, (Region{50, 20, 351, 420}));
    // A vanished window empties the snapshot, as a whole snapshot does.
    EXPECT_FALSE(imaging.RefreshSnapshot(kGone, ScreenRect{}, parts));
    EXPECT_TRUE(imaging.snapshot().empty());
}

// Where the screen reports that nothing has been drawn, a refresh copies nothing again; the
// results are those of copying.
TEST_F(RegionSearch, NothingIsCopiedWhereNothingWasDrawn) {
    screen.reportsDrawing = true;
    const std::vector<Region> parts{{100, 200, 119, 219}, {0, 0, 9, 4}};
    ASSERT_TRUE(imaging.TakeSnapshot(kGame));
    int copies = screen.copies;
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    std::uint64_t serial = imaging.snapshotSerial();
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    EXPECT_EQ(screen.copies, copies);
    EXPECT_EQ(imaging.snapshotSerial(), serial);

    // Drawing in one part copies what was drawn on there; drawing outside the parts copies nothing.
    screen.draw({50 + 110, 20 + 210}, Bgr{1, 2, 3});
    screen.draw({50 + 112, 20 + 215}, Bgr{1, 2, 3});
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    EXPECT_EQ(screen.copies, copies + 1);
    EXPECT_EQ(screen.lastCopy, (Region{160, 230, 162, 235}));
    EXPECT_EQ(imaging.snapshot().at(112, 215), (Bgr{1, 2, 3}));
    EXPECT_NE(imaging.snapshotSerial(), serial);
    EXPECT_EQ(imaging.snapshot().at(110, 210), (Bgr{1, 2, 3}));
    copies = screen.copies;
    serial = imaging.snapshotSerial();
    screen.draw({50 + 200, 20 + 300}, Bgr{4, 5, 6});
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    EXPECT_EQ(screen.copies, copies);
    EXPECT_EQ(imaging.snapshotSerial(), serial);

    // The window moved: its parts are elsewhere on the screen and are copied again.
    screen.windows[kGame] = {51, 21, 351, 421};
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    EXPECT_EQ(screen.copies, copies + 2);
    EXPECT_EQ(CropBitmap(imaging.snapshot(), parts[0]), CropBitmap(screen.framebuffer, {151, 221, 170, 240}));

    // A failed copy forgets what the snapshot held: the next refresh takes a whole snapshot.
    screen.draw({51 + 110, 21 + 210}, Bgr{7, 8, 9});
    screen.failCopies = true;
    EXPECT_FALSE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    screen.failCopies = false;
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    EXPECT_EQ(screen.lastCopy, (Region{51, 21, 351, 421}));
    EXPECT_EQ(imaging.snapshot().at(110, 210), (Bgr{7, 8, 9}));
}

// Drawing the reports miss is found by the regular comparison within a bounded number of
// refreshes, also in a part where some other drawing is reported at every refresh (a caret, a
// clock), and from then on the reports are not relied on.
TEST_F(RegionSearch, DrawingTheReportsMissIsFoundAndTheReportsAreDropped) {
    struct Case {
        const char* what;
        bool caretInThePart;  // a reported drawing in the missed pixel's part before every refresh
    };
    for (const Case c : {Case{"a part with nothing reported", false}, Case{"a part drawn on at every refresh", true}}) {
        ScreenImaging fresh(screen, imagingTestResources());
        ASSERT_TRUE(fresh.TakeSnapshot(kGame)) << c.what;
        screen.reportsDrawing = true;
        const std::vector<Region> parts{{100, 200, 119, 219}, {0, 0, 9, 4}};
        screen.framebuffer.set(50 + 5, 20 + 2, Bgr{1, 2, 3});  // not reported
        int refreshes = 0;
        while (fresh.snapshot().at(5, 2) != (Bgr{1, 2, 3}) && refreshes < 200) {
            if (c.caretInThePart) screen.draw({50 + 8, 20 + 3}, Bgr{static_cast<std::uint8_t>(refreshes % 2), 0, 0});
            ASSERT_TRUE(fresh.RefreshSnapshot(kGame, screen.windows[kGame], parts)) << c.what;
            ++refreshes;
        }
        EXPECT_EQ(refreshes, ScreenImaging::kReportCheckInterval) << c.what;
        EXPECT_EQ(fresh.snapshot().at(5, 2), (Bgr{1, 2, 3})) << c.what;
        screen.framebuffer.set(50 + 110, 20 + 210, Bgr{4, 5, 6});  // not reported either
        ASSERT_TRUE(fresh.RefreshSnapshot(kGame, screen.windows[kGame], parts)) << c.what;
        EXPECT_EQ(fresh.snapshot().at(110, 210), (Bgr{4, 5, 6})) << c.what;
        // Put the screen back for the next case.
        screen.framebuffer.set(50 + 5, 20 + 2, Bgr{30, 30, 30});
        screen.framebuffer.set(50 + 110, 20 + 210, Bgr{30, 30, 30});
    }
}

// After refreshes of some parts the snapshot holds pixels of different moments; a capture of the
// window is the whole screen of now, and leaves the snapshot as it was.
TEST_F(RegionSearch, ACaptureOfTheWindowIsWholeAndFresh) {
    const std::vector<Region> parts{{100, 200, 119, 219}};
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    screen.framebuffer.set(50 + 110, 20 + 210, Bgr{1, 2, 3});  // inside the part
    screen.framebuffer.set(50 + 5, 20 + 2, Bgr{4, 5, 6});      // outside it
    ASSERT_TRUE(imaging.RefreshSnapshot(kGame, screen.windows[kGame], parts));
    ASSERT_EQ(imaging.snapshot().at(5, 2), (Bgr{30, 30, 30})) << "the snapshot keeps the old pixel outside the part";
    const PixelBitmap before = imaging.snapshot();
    const std::uint64_t serial = imaging.snapshotSerial();

    const PixelBitmap picture = imaging.captureWindow(kGame);
    EXPECT_EQ(picture, CropBitmap(screen.framebuffer, {50, 20, 350, 420}));
    EXPECT_EQ(picture.at(5, 2), (Bgr{4, 5, 6}));
    EXPECT_EQ(picture.at(110, 210), (Bgr{1, 2, 3}));
    EXPECT_TRUE(imaging.snapshot() == before);
    EXPECT_EQ(imaging.snapshotSerial(), serial);
    EXPECT_TRUE(imaging.captureWindow(kGone).empty());
}

// A search repeated on unchanged pixels gives its earlier answer; once a pixel of its region
// changes, it searches again.
TEST_F(RegionSearch, RepeatedSearchesFollowThePixelsOfTheirRegion) {
    const Region region{100, 200, 199, 299};
    Point centre{-1, -1};
    for (int round = 0; round < 2; ++round) {
        centre = {-1, -1};
        ASSERT_TRUE(imaging.FindResourceInRegion(kGame, 300, region, 0, centre)) << round;
        EXPECT_EQ(centre, (Point{105, 207})) << round;
    }
    // The marker moves one pixel to the right on the screen.
    for (std::int32_t y = 0; y < marker.height(); ++y) {
        screen.framebuffer.set(50 + 103, 20 + 206 + y, Bgr{30, 30, 30});
        for (std::int32_t x = 0; x < marker.width(); ++x)
            screen.framebuffer.set(50 + 104 + x, 20 + 206 + y, marker.at(x, y));
    }
    ASSERT_TRUE(imaging.TakeSnapshot(kGame));
    ASSERT_TRUE(imaging.FindResourceInRegion(kGame, 300, region, 0, centre));
    EXPECT_EQ(centre, (Point{106, 207}));
    // Another tolerance or allowance is another search; a failed one leaves the point alone.
    centre = {-5, -5};
    EXPECT_FALSE(imaging.FindResourceInRegion(kGame, 300, {100, 200, 106, 299}, 0, centre));
    EXPECT_FALSE(imaging.FindResourceInRegion(kGame, 300, {100, 200, 106, 299}, 0, centre));
    EXPECT_EQ(centre, (Point{-5, -5}));
    EXPECT_TRUE(imaging.FindResourceInRegion(kGame, 300, {100, 200, 106, 299}, 100, centre));
}
