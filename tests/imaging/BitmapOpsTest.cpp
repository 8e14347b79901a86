/*
 * Checks the bitmap helpers and the embedded picture tables: size and bounds-checked reads,
 * cropping with black fill, the whole-bitmap hash, smooth scaling, and lookup of pictures by
 * numeric id. Most tests build images whose pixels encode their own coordinates or fixed values,
 * so each expected pixel can be worked out without the code under test. The hash is also checked
 * against a bit-at-a-time version of its step on seeded random bytes. The resource tests read both
 * the fixture table declared below and the program's own table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "imaging/BitmapOps.h"
#include "imaging/EmbeddedResources.h"

// Fixture table read by the EmbeddedResources tests; they expect three entries, with ids 7 and 300
// decodable and id 12 present but not PNG data.
ResourceTable imagingTestResources();

namespace {

// Pixel (x, y) = blue x, green y, red 0x5A: every pixel tells where it came from.
PixelBitmap numbered(std::int32_t width, std::int32_t height) {
    // Coordinates are cast to bytes, so they wrap past 255; every caller here uses bitmaps far
    // smaller than that.
    PixelBitmap bitmap(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            bitmap.set(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x5A});
    return bitmap;
}

TEST(BitmapOps, SizeAndPixelAt) {
    const PixelBitmap bitmap = numbered(5, 3);
    EXPECT_EQ(bitmapSize(bitmap).width, 5);
    EXPECT_EQ(bitmapSize(bitmap).height, 3);
    EXPECT_EQ(pixelAt(bitmap, 4, 2), (Bgr{4, 2, 0x5A}));
    // Outside the bitmap: black, never a read beyond it.
    for (const auto& [x, y] : {std::pair{5, 0}, std::pair{0, 3}, std::pair{-1, 0}, std::pair{0, -1}})
        EXPECT_EQ(pixelAt(bitmap, x, y), Bgr{}) << x << "," << y;
    // A default-constructed bitmap has zero size rather than failing.
    EXPECT_EQ(bitmapSize(PixelBitmap()).width, 0);
}

TEST(BitmapOps, CropCopiesInRangePixelsAndFillsTheRestBlack) {
    const PixelBitmap source = numbered(6, 4);
    // Regions inside, on the edge, partly off each side, wholly off, and a single corner pixel;
    // for {4, 2, 8, 6} on 6 x 4 the crop is 5 x 5, with only columns 4-5 and rows 2-3 taken from
    // the source.
    for (const Region region : {Region{1, 1, 3, 2}, Region{0, 0, 5, 3}, Region{4, 2, 8, 6}, Region{-2, -1, 1, 1},
                                Region{10, 10, 12, 11}, Region{5, 3, 5, 3}}) {
        SCOPED_TRACE(::testing::Message() << region.left << "," << region.top << "," << region.right << ","
                                          << region.bottom);
        const PixelBitmap crop = CropBitmap(source, region);
        // Region edges are inclusive, so the crop is right - left + 1 wide.
        ASSERT_EQ(crop.width(), region.right - region.left + 1);
        ASSERT_EQ(crop.height(), region.bottom - region.top + 1);
        for (std::int32_t y = 0; y < crop.height(); ++y) {
            for (std::int32_t x = 0; x < crop.width(); ++x) {
                const std::int32_t sx = region.left + x;
                const std::int32_t sy = region.top + y;
                const Bgr expected = source.contains(sx, sy) ? source.at(sx, sy) : Bgr{};
                ASSERT_EQ(crop.at(x, y), expected) << x << "," << y;
            }
        }
        // Into a bitmap of the region's size whose old pixels must all go, or of another size.
        for (PixelBitmap out : {PixelBitmap(crop.width(), crop.height(), Bgr{255, 255, 255}),
                                PixelBitmap(1, 1, Bgr{255, 255, 255})}) {
            // The white 1 x 1 output must be resized to the crop, and the same-size white one
            // fully overwritten, including the black parts.
            cropBitmapInto(source, region, out);
            EXPECT_EQ(out, crop);
        }
    }
}

TEST(BitmapOps, CropOfAnUnusableRegionIsEmpty) {
    const PixelBitmap source = numbered(4, 4);
    EXPECT_TRUE(CropBitmap(source, Region{2, 0, 1, 3}).empty());   // right < left
    EXPECT_TRUE(CropBitmap(source, Region{0, 2, 3, 1}).empty());   // bottom < top
    // The inclusive width INT32_MAX - INT32_MIN + 1 does not fit in 32 bits, so the crop is
    // rejected instead of allocated.
    EXPECT_TRUE(CropBitmap(source, Region{INT32_MIN, 0, INT32_MAX, 0}).empty());  // too large
    // Region {0, 0, 1, 1} is 2 x 2, and with nothing to copy every pixel stays black.
    EXPECT_EQ(CropBitmap(PixelBitmap(), Region{0, 0, 1, 1}), PixelBitmap(2, 2));   // empty source: black
    PixelBitmap out(3, 3, Bgr{255, 255, 255});
    cropBitmapInto(source, Region{2, 0, 1, 3}, out);
    // A failed crop empties the output instead of leaving its old white pixels.
    EXPECT_TRUE(out.empty());
}

// Expected values computed bit by bit (no table) over the listed bytes.
TEST(BitmapOps, HashMatchesHandComputedValues) {
    struct Case {
        std::int32_t width, height;
        std::vector<std::uint8_t> bytes;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 0}, 0x6C9A2460u},
        {1, 1, {1, 2, 3}, 0xC6677D6Fu},
        {2, 1, {10, 20, 30, 40, 50, 60}, 0xB5BD5F1Bu},
        {2, 1, {10, 20, 30, 40, 50, 61}, 0xC2BA6F8Du},  // one byte apart from the previous one
        {2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0xC1D4594Bu},
    };
    for (const Case& c : cases) {
        PixelBitmap bitmap(c.width, c.height);
        // Replacing the byte vector sets the pixels directly, three bytes per pixel in the listed
        // order.
        bitmap.bytes() = c.bytes;
        std::uint32_t hash = 0;
        EXPECT_TRUE(HashBitmap(bitmap, hash));
        EXPECT_EQ(hash, c.hash) << c.width << "x" << c.height;
    }
}

// The hash step written out bit by bit, for bitmaps of many sizes.
std::uint32_t bitwiseHash(const std::vector<std::uint8_t>& bytes) {
    // Starts from all ones; an empty byte list therefore returns 0xFFFFFFFF, the value the
    // empty-bitmap test expects HashBitmap to leave in its output.
    std::uint32_t h = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        // Only the low byte of the running value mixed with the input byte goes through the eight
        // shift steps.
        std::uint32_t c = (h ^ b) & 0xFFu;
        // Each step shifts right by one and xors in 0xEDB88320 when the bit shifted out was set.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        // The shifted table value is combined with the rest of the running value and complemented
        // at every byte, not only at the end.
        h = ~(c ^ (h >> 8));
    }
    return h;
}

TEST(BitmapOps, HashAgreesWithBitwiseStepOnAllSizes) {
    // Fixed seed so a failing size shows the same bytes on every run.
    std::mt19937 random(8);
    // Widths 1 to 9 give row lengths of 3 to 27 bytes, covering every remainder of the row length.
    for (std::int32_t width = 1; width <= 9; ++width) {
        for (std::int32_t height = 1; height <= 4; ++height) {
            PixelBitmap bitmap(width, height);
            for (std::uint8_t& b : bitmap.bytes()) b = static_cast<std::uint8_t>(random());
            std::uint32_t hash = 0;
            ASSERT_TRUE(HashBitmap(bitmap, hash));
            EXPECT_EQ(hash, bitwiseHash(bitmap.bytes())) << width << "x" << height;
        }
    }
    PixelBitmap face(22, 27);
    for (std::uint8_t& b : face.bytes()) b = static_cast<std::uint8_t>(random());
    std::uint32_t hash = 0;
    ASSERT_TRUE(HashBitmap(face, hash));
    EXPECT_EQ(hash, bitwiseHash(face.bytes()));
}

TEST(BitmapOps, HashOfAnEmptyBitmapFails) {
    std::uint32_t hash = 0;
    EXPECT_FALSE(HashBitmap(PixelBitmap(), hash));
    // Even on failure the output is set to the hash's starting value, not left at 0.
    EXPECT_EQ(hash, 0xFFFFFFFFu);
}

// Each target pixel is interpolated between the source pixels around its centre, those at the
// edges kept inside the source.
TEST(BitmapOps, SmoothScalingInterpolatesBetweenPixelCentres) {
    PixelBitmap source(2, 1);
    source.set(0, 0, {0, 0, 0});
    source.set(1, 0, {200, 100, 40});
    // At 200 percent, target x maps to source (x + 0.5) / 2 - 0.5: x = 1 gives 0.25, so blue 0.25
    // * 200 = 50; x = 0 gives -0.25 and x = 3 gives 1.25, both held to the edge pixels.
    const PixelBitmap doubled = scaleBitmapSmooth(source, 200);
    ASSERT_EQ(doubled.width(), 4);
    ASSERT_EQ(doubled.height(), 2);
    const Bgr expected[] = {{0, 0, 0}, {50, 25, 10}, {150, 75, 30}, {200, 100, 40}};
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(doubled.at(x, y), expected[x]) << x << ", " << y;

    PixelBitmap square(3, 3);
    for (std::int32_t i = 0; i < 9; ++i) square.set(i % 3, i / 3, {static_cast<std::uint8_t>(20 * i), 7, 9});
    // 100 percent must reproduce the bitmap exactly, with no rounding drift.
    EXPECT_EQ(scaleBitmapSmooth(square, 100), square);
    const PixelBitmap larger = scaleBitmapSmooth(square, 150);
    EXPECT_EQ(larger.width(), 5);  // 4.5 rounded
    EXPECT_EQ(larger.height(), 5);
    // Its centre pixel falls at (1 1/6, 1 1/6) in the source: 80 100 / 140 160 weighted.
    EXPECT_EQ(larger.at(2, 2), (Bgr{93, 7, 9}));
    // Zero percent and an empty source both give an empty bitmap instead of a zero-size
    // allocation.
    EXPECT_TRUE(scaleBitmapSmooth(square, 0).empty());
    EXPECT_TRUE(scaleBitmapSmooth(PixelBitmap(), 150).empty());
}

TEST(EmbeddedResources, FixtureFolderIsEmbeddedByNumber) {
    const ResourceTable table = imagingTestResources();
    // Exactly three fixture pictures are embedded: ids 7, 12 and 300 as used below.
    ASSERT_EQ(table.count, 3u);
    const std::optional<PixelBitmap> seven = loadTableBitmap(table, 7);
    ASSERT_TRUE(seven.has_value());
    ASSERT_EQ(seven->width(), 3);
    ASSERT_EQ(seven->height(), 2);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(seven->at(x, y), (Bgr{3, static_cast<std::uint8_t>(20 * y + 2), static_cast<std::uint8_t>(10 * x + 1)}));
    const std::optional<PixelBitmap> marker = loadTableBitmap(table, 300);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->at(1, 1), (Bgr{220, 0, 0}));
    EXPECT_EQ(marker->at(0, 0), (Bgr{0, 0, 200}));
}

TEST(EmbeddedResources, UnknownOrUnreadablePicturesGiveNoBitmap) {
    const ResourceTable table = imagingTestResources();
    // Id 12 is found in the table but fails to decode, so a lookup hit alone does not promise a
    // bitmap.
    ASSERT_NE(findEmbeddedResource(table, 12), nullptr);  // embedded, but not PNG data
    EXPECT_FALSE(loadTableBitmap(table, 12).has_value());
    // Ids next to and well beyond the embedded ones, plus zero and a negative id, all give
    // nothing.
    for (const int id : {0, -7, 8, 301, 65536}) EXPECT_FALSE(loadTableBitmap(table, id).has_value()) << id;
    // An empty table yields nothing rather than reading absent entries.
    EXPECT_FALSE(loadTableBitmap(ResourceTable{}, 7).has_value());
    EXPECT_FALSE(LoadResourceBitmap(0).has_value());
}

// Every picture in resources/ must decode: a broken file would silently disable a recognition.
TEST(EmbeddedResources, EveryProgramPictureDecodes) {
    const ResourceTable table = wendrelResourceTable();
    for (std::size_t i = 0; i < table.count; ++i) {
        // Each entry is loaded by id through the program-wide loader, so an id that did not
        // resolve to its own table entry would also fail here.
        const std::optional<PixelBitmap> picture = LoadResourceBitmap(table.entries[i].id);
        EXPECT_TRUE(picture.has_value()) << "resources/" << table.entries[i].id << ".png";
    }
}

}  // namespace
