/*
 * Tests the per-channel colour tolerance and the searches built on it: counting pixels near a key
 * colour, grouping such pixels into clusters around seed pixels, and detecting whether any pixel
 * is near a colour. The scalar channel test and its SSE2 form are checked exhaustively against the
 * absolute-difference definition. Each search is checked on hand-placed pixels at the tolerance
 * and distance edges and then against a plain reference loop on seeded random pictures. A failed
 * cluster search must leave the caller's vector untouched, and clusters come back in the order
 * their seeds are met in a row-by-row scan.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/ChannelTest.h"
#include "imaging/SubImageSearch.h"

namespace {

// makeColour takes red, green, blue, while Bgr stores blue, green, red, so kKey and kKeyPixel are
// the same colour in two layouts.
constexpr Colour kKey = makeColour(200, 120, 40);  // red 200, green 120, blue 40
constexpr Bgr kKeyPixel{40, 120, 200};
constexpr Bgr kBackground{0, 0, 0};

// The one channel test, scalar and vector, against its definition |a - b| <= t for every pair of
// bytes and every tolerance.
TEST(ChannelTest, AgreesWithTheAbsoluteDifferenceEverywhere) {
    // Mismatches are summed instead of asserted one by one, so about 16.7 million comparisons
    // produce a single failure line.
    long wrong = 0, wrongVector = 0;
    for (std::uint32_t t = 0; t <= 255; ++t) {
        for (int a = 0; a <= 255; ++a) {
            for (int b = 0; b <= 255; ++b) {
                const bool within = std::abs(a - b) <= static_cast<int>(t);
                wrong += channelWithin(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), t) != within;
            }
#if defined(__SSE2__)
            // Every lane holds the same a and t, so each store compares a against 16 consecutive b
            // values.
            const __m128i va = _mm_set1_epi8(static_cast<char>(a));
            const __m128i vt = _mm_set1_epi8(static_cast<char>(t));
            for (int b0 = 0; b0 <= 255; b0 += 16) {
                alignas(16) std::uint8_t bs[16], beyond[16];
                for (int k = 0; k < 16; ++k) bs[k] = static_cast<std::uint8_t>(b0 + k);
                _mm_store_si128(reinterpret_cast<__m128i*>(beyond),
                                bytesBeyond(va, _mm_load_si128(reinterpret_cast<const __m128i*>(bs)), vt));
                // bytesBeyond marks a lane nonzero when it lies outside the tolerance, so zero
                // means within.
                for (int k = 0; k < 16; ++k) wrongVector += (beyond[k] == 0) != (std::abs(a - bs[k]) <= static_cast<int>(t));
            }
#endif
        }
    }
    EXPECT_EQ(wrong, 0);
    // Without SSE2 the vector loop is skipped and this count stays 0.
    EXPECT_EQ(wrongVector, 0);
    // Pixels: every channel must pass.
    const std::uint8_t key[3] = {10, 200, 250};
    const ChannelTest test(5);
    const std::uint8_t cases[][3] = {{15, 195, 255}, {16, 200, 250}, {10, 194, 250}, {10, 200, 244}, {5, 205, 245}};
    // With tolerance 5, {15, 195, 255} and {5, 205, 245} differ from the key by exactly 5 in each
    // channel and match; the others each exceed it by one in a single channel.
    const bool matches[] = {true, false, false, false, true};
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(test.matches(cases[i], key), matches[i]) << i;
}

TEST(CountColour, KeyIsBlueGreenRedInTheUpperBytes) {
    PixelBitmap image(4, 2, kBackground);
    image.set(1, 0, kKeyPixel);
    image.set(3, 1, kKeyPixel);
    image.set(2, 1, Bgr{200, 120, 40});  // channels swapped: not the key
    EXPECT_EQ(CountColour(image, kKey, 0), 2);
}

TEST(CountColour, DifferenceOfExactlyTheToleranceCounts) {
    struct Case {
        int channel;
        int delta;
        std::int32_t tolerance;
        bool counted;
    };
    const Case cases[] = {
        {0, 7, 7, true},   {0, -7, 7, true},  {0, 8, 7, false},   {1, 7, 7, true},   {1, -8, 7, false},
        {2, -7, 7, true},  {2, 8, 7, false},  {2, 0, 0, true},    {1, 1, 0, false},  {0, 215, 255, true},
        {2, -200, 254, true}, {0, 0, -1, false},
    };
    for (const Case& c : cases) {
        PixelBitmap image(1, 1, kKeyPixel);
        // The byte cast wraps; blue 40 + 215 gives 255 (difference 215) and red 200 - 200 gives 0
        // (difference 200).
        image.bytes()[c.channel] = static_cast<std::uint8_t>(image.bytes()[c.channel] + c.delta);
        // Tolerance -1 counts nothing, even for the exact key.
        EXPECT_EQ(CountColour(image, kKey, c.tolerance), c.counted ? 1 : 0)
            << "channel " << c.channel << " delta " << c.delta << " tolerance " << c.tolerance;
    }
    EXPECT_EQ(CountColour(PixelBitmap(), kKey, 255), 0);
    // Tolerance 255 accepts every byte value, so all 9 * 39 = 351 pixels of an odd-sized bitmap
    // count.
    EXPECT_EQ(CountColour(PixelBitmap(9, 39, Bgr{1, 2, 3}), kKey, 255), 9 * 39);
}

TEST(CountColour, AgreesWithPlainCount) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(1, 60), tolerance(0, 90), byte(0, 255), coin(0, 2);
    for (int round = 0; round < 200; ++round) {
        // Heights of 1 to 16 rows with widths up to 60, and about a third of the pixels set to the
        // key so matches are frequent.
        PixelBitmap image(size(random), size(random) / 4 + 1);
        for (std::int32_t y = 0; y < image.height(); ++y)
            for (std::int32_t x = 0; x < image.width(); ++x)
                image.set(x, y, coin(random) == 0 ? kKeyPixel
                                                  : Bgr{static_cast<std::uint8_t>(byte(random)),
                                                        static_cast<std::uint8_t>(byte(random)),
                                                        static_cast<std::uint8_t>(byte(random))});
        const int t = tolerance(random);
        int expected = 0;
        for (std::int32_t y = 0; y < image.height(); ++y) {
            for (std::int32_t x = 0; x < image.width(); ++x) {
                const Bgr p = image.at(x, y);
                expected += std::abs(p.blue - kKeyPixel.blue) <= t && std::abs(p.green - kKeyPixel.green) <= t &&
                            std::abs(p.red - kKeyPixel.red) <= t;
            }
        }
        ASSERT_EQ(CountColour(image, kKey, t), expected) << "round " << round;
    }
}

std::vector<Region> clusters(const PixelBitmap& image, std::int32_t d, std::int32_t m, std::int32_t tolerance = 0) {
    // The sentinel region must be gone on success, showing the results replace the vector instead
    // of being appended.
    std::vector<Region> clusters{Region{-9, -9, -9, -9}};
    // Failure is returned as an empty list, so an empty result can mean either no clusters or a
    // failed search.
    if (!FindColourClusters(image, kKey, tolerance, d, m, clusters)) return {};
    return clusters;
}

TEST(FindColourClusters, DotsAHundredPixelsApartFormTwoClustersInScanOrder) {
    struct Case {
        Point a, b;
    };
    for (const Case c : {Case{{150, 10}, {50, 110}}, Case{{20, 40}, {120, 40}}, Case{{5, 130}, {105, 30}}}) {
        PixelBitmap image(200, 150, kBackground);
        image.set(c.a.x, c.a.y, kKeyPixel);
        image.set(c.b.x, c.b.y, kKeyPixel);
        // Scan order: the higher row first, and within a row the smaller x.
        const Point first = (c.a.y < c.b.y || (c.a.y == c.b.y && c.a.x < c.b.x)) ? c.a : c.b;
        const Point second = first == c.a ? c.b : c.a;
        EXPECT_EQ(clusters(image, 65, 1), (std::vector<Region>{{first.x, first.y, first.x, first.y},
                                                              {second.x, second.y, second.x, second.y}}));

        std::vector<Region> untouched{Region{1, 2, 3, 4}};
        // With a minimum of two pixels neither single-dot cluster qualifies, so the call fails and
        // the vector keeps its contents.
        EXPECT_FALSE(FindColourClusters(image, kKey, 0, 65, 2, untouched));
        EXPECT_EQ(untouched, (std::vector<Region>{Region{1, 2, 3, 4}}));
    }
    std::vector<Region> untouched{Region{1, 2, 3, 4}};
    EXPECT_FALSE(FindColourClusters(PixelBitmap(5, 5, kBackground), kKey, 0, 65, 1, untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(FindColourClusters, MembershipIsDecidedAgainstTheSeed) {
    // A streak of 200 key pixels splits into boxes no wider than 2d + 1.
    PixelBitmap streak(220, 3, kBackground);
    for (int x = 10; x < 210; ++x) streak.set(x, 1, kKeyPixel);
    // Membership is |x - seed| <= 65 against the seed at 10, giving 10-75; 76 seeds the next box
    // 76-141, then 142-207, leaving 208-209 as a two-pixel cluster.
    EXPECT_EQ(clusters(streak, 65, 1),
              (std::vector<Region>{{10, 1, 75, 1}, {76, 1, 141, 1}, {142, 1, 207, 1}, {208, 1, 209, 1}}));
    // A minimum of three drops only the two-pixel tail.
    EXPECT_EQ(clusters(streak, 65, 3), (std::vector<Region>{{10, 1, 75, 1}, {76, 1, 141, 1}, {142, 1, 207, 1}}));

    // The first cluster created takes a pixel within reach of two seeds, even though the later seed is nearer.
    PixelBitmap image(120, 80, kBackground);
    image.set(0, 0, kKeyPixel);
    image.set(100, 0, kKeyPixel);
    image.set(60, 1, kKeyPixel);   // 60 from the first seed, 40 from the second
    image.set(0, 65, kKeyPixel);   // exactly d rows below the first seed: joins it
    image.set(1, 66, kKeyPixel);   // one row further: a new cluster
    // (100, 0) is 100 from the first seed, so it seeds a second cluster; (60, 1) is within 65 of
    // (0, 0), which was created first and so takes it.
    EXPECT_EQ(clusters(image, 65, 1), (std::vector<Region>{{0, 0, 60, 65}, {100, 0, 100, 0}, {1, 66, 1, 66}}));
    // Only the first cluster reaches two pixels; it holds three.
    EXPECT_EQ(clusters(image, 65, 2), (std::vector<Region>{{0, 0, 60, 65}}));
}

TEST(FindColourClusters, UsesItsOwnTolerance) {
    PixelBitmap image(10, 10, kBackground);
    image.set(2, 2, Bgr{45, 115, 200});
    // Pixel {45, 115, 200} differs from the key {40, 120, 200} by 5, 5 and 0, so tolerance 4 finds
    // nothing and tolerance 5 finds it.
    EXPECT_TRUE(clusters(image, 3, 1, 4).empty());
    EXPECT_EQ(clusters(image, 3, 1, 5), (std::vector<Region>{{2, 2, 2, 2}}));
}

// The rule written out plainly, for comparison on random pictures.
std::vector<Region> referenceClusters(const PixelBitmap& image, int d, int m) {
    // A cluster remembers its seed position, its pixel count and the box grown around its members.
    struct Cluster {
        int sx, sy, count;
        Region box;
    };
    std::vector<Cluster> all;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.at(x, y) != kKeyPixel) continue;
            Cluster* taker = nullptr;
            // The first existing cluster in creation order whose seed is within d in both x and y
            // takes the pixel, even when a later seed is nearer.
            for (Cluster& c : all) {
                if (std::abs(x - c.sx) <= d && std::abs(y - c.sy) <= d) {
                    taker = &c;
                    break;
                }
            }
            if (!taker) {
                all.push_back({x, y, 0, {x, y, x, y}});
                // Safe to point at back() here because nothing else is appended before the pointer
                // is used.
                taker = &all.back();
            }
            ++taker->count;
            taker->box = {std::min(taker->box.left, x), std::min(taker->box.top, y), std::max(taker->box.right, x),
                          std::max(taker->box.bottom, y)};
        }
    }
    std::vector<Region> kept;
    for (const Cluster& c : all)
        if (c.count >= m) kept.push_back(c.box);
    return kept;
}

TEST(FindColourClusters, AgreesWithPlainRule) {
    std::mt19937 random(5);
    // A distance of 0 is included, where no pixel other than the seed itself can join a cluster.
    std::uniform_int_distribution<int> percent(0, 99), proximity(0, 12), minimum(1, 4);
    for (int round = 0; round < 300; ++round) {
        PixelBitmap image(30 + round % 7, 25 + round % 5, kBackground);
        const int density = 1 + round % 20;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (percent(random) < density) image.set(x, y, kKeyPixel);
        const int d = proximity(random), m = minimum(random);
        EXPECT_EQ(clusters(image, d, m), referenceClusters(image, d, m)) << "round " << round;
    }
}

TEST(AnyPixelNear, FindsOneMatchingPixelAnywhere) {
    // Every position of a single pixel at the tolerance's edge, in bitmaps whose byte counts do
    // and do not fill whole 16-pixel steps; pixels one step beyond the tolerance never match.
    const Colour key = makeColour(132, 195, 71);
    // Three rows of these widths are 9, 45, 144, 153 and 297 bytes, exact multiples of 16 and not.
    for (std::int32_t width : {1, 5, 16, 17, 33}) {
        for (std::int32_t at = 0; at < width * 3; ++at) {
            const std::int32_t x = at % width, y = at / width;
            for (int channel = 0; channel < 3; ++channel) {
                // Shifts of 5 sit exactly on the tolerance and must match; shifts of 6 must not.
                // The key's channels stay inside 0-255 either way.
                for (int delta : {-5, 5, -6, 6}) {
                    PixelBitmap b(width, 3, kBackground);
                    Bgr p = toBgr(key);
                    std::uint8_t* c = channel == 0 ? &p.blue : channel == 1 ? &p.green : &p.red;
                    *c = static_cast<std::uint8_t>(*c + delta);
                    b.set(x, y, p);
                    EXPECT_EQ(anyPixelNear(b, key, 5), std::abs(delta) <= 5)
                        << width << " " << x << "," << y << " channel " << channel << " " << delta;
                }
            }
        }
    }
    // Bytes that match across pixel boundaries (blue of one pixel, green and red of the previous)
    // are no pixel of the colour.
    PixelBitmap b(20, 1, kBackground);
    std::uint8_t* row = b.row(0);
    // Pixel 10 occupies bytes 30-32 and pixel 11 starts at byte 33.
    row[31] = 195, row[32] = 132, row[33] = 71;  // green, red of pixel 10 and blue of pixel 11
    // Neither pixel matches: pixel 10 has blue 0 and pixel 11 has green and red 0.
    EXPECT_FALSE(anyPixelNear(b, key, 5));
    EXPECT_FALSE(anyPixelNear(PixelBitmap(), key, 5));
    // Tolerance 255 lets the black background match.
    EXPECT_TRUE(anyPixelNear(b, key, 255));
    // A negative tolerance matches nothing, even where tolerance 255 did.
    EXPECT_FALSE(anyPixelNear(b, key, -1));
}

}  // namespace
