#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "imaging/SubImageSearch.h"

namespace {

constexpr Bgr kGrey{100, 100, 100};

PixelBitmap Noise(std::int32_t width, std::int32_t height, std::mt19937& random, int levels = 256) {
    PixelBitmap bitmap(width, height);
    std::uniform_int_distribution<int> byte(0, levels - 1);
    for (std::uint8_t& b : bitmap.bytes()) b = static_cast<std::uint8_t>(byte(random) * (255 / std::max(levels - 1, 1)));
    return bitmap;
}

void Paste(PixelBitmap& target, const PixelBitmap& picture, std::int32_t left, std::int32_t top) {
    for (std::int32_t y = 0; y < picture.height(); ++y)
        for (std::int32_t x = 0; x < picture.width(); ++x) target.set(left + x, top + y, picture.at(x, y));
}

// The search written out plainly: every pixel of every candidate compared, no shortcuts.
bool ReferenceFind(const PixelBitmap& image, const PixelBitmap& templ, int tolerance, int percent, Point& centre) {
    const int W = image.width(), H = image.height(), w = templ.width(), h = templ.height();
    if (w > W || h > H) return false;
    const auto allowance = static_cast<long>(static_cast<float>(percent) / 100.0f * static_cast<float>(w * h));
    for (int y = 0; y <= H - h; ++y) {
        for (int x = 0; x <= W - w; ++x) {
            long mismatches = 0;
            for (int r = 0; r < h; ++r) {
                for (int c = 0; c < w; ++c) {
                    const Bgr a = image.at(x + c, y + r), b = templ.at(c, r);
                    if (std::abs(a.blue - b.blue) > tolerance || std::abs(a.green - b.green) > tolerance ||
                        std::abs(a.red - b.red) > tolerance)
                        ++mismatches;
                }
            }
            if (mismatches <= allowance) {
                centre = {x + w / 2, y + h / 2};
                return true;
            }
        }
    }
    return false;
}

// 21 % of 300 and 53 % of 100 come out one lower in single precision than in exact or double
// arithmetic (62 and 52, not 63 and 53).
TEST(SubImageAllowance, SinglePrecisionTruncation) {
    struct Case {
        int percent, width, height;
        std::int64_t allowance;
    };
    for (const Case c : {Case{8, 18, 23, 33}, Case{8, 10, 10, 8}, Case{10, 19, 19, 36}, Case{5, 19, 19, 18},
                         Case{0, 19, 19, 0}, Case{100, 7, 3, 21}, Case{250, 7, 3, 21}, Case{-1, 10, 10, -1},
                         Case{1, 5, 5, 0}, Case{21, 20, 15, 62}, Case{53, 10, 10, 52}})
        EXPECT_EQ(SubImageAllowance(c.percent, c.width, c.height), c.allowance)
            << c.percent << "% of " << c.width << "x" << c.height;
}

TEST(FindSubImage, TemplateOfTheImageSizeIsTestedAtOrigin) {
    std::mt19937 random(1);
    const PixelBitmap image = Noise(7, 6, random);
    Point centre{-1, -1};
    ASSERT_TRUE(FindSubImage(image, image, 0, 0, centre));
    EXPECT_EQ(centre, (Point{3, 3}));

    PixelBitmap changed = image;
    changed.set(6, 5, {static_cast<std::uint8_t>(image.at(6, 5).blue ^ 0x80), 0, 0});
    centre = {-1, -1};
    EXPECT_FALSE(FindSubImage(image, changed, 0, 0, centre));
    EXPECT_EQ(centre, (Point{-1, -1}));  // untouched on failure
}

TEST(FindSubImage, OneByOneTemplates) {
    PixelBitmap image(6, 5, kGrey);
    const PixelBitmap dot(1, 1, Bgr{1, 2, 3});
    Point centre{-1, -1};
    EXPECT_FALSE(FindSubImage(image, dot, 0, 0, centre));
    image.set(4, 3, {1, 2, 3});
    ASSERT_TRUE(FindSubImage(image, dot, 0, 0, centre));
    EXPECT_EQ(centre, (Point{4, 3}));
    image.set(0, 0, {1, 2, 3});
    ASSERT_TRUE(FindSubImage(image, dot, 0, 0, centre));
    EXPECT_EQ(centre, (Point{0, 0}));
}

TEST(FindSubImage, ToleranceZeroFindsOnlyTheExactCopyAndTwoFiftyFiveTakesTheFirstCandidate) {
    std::mt19937 random(2);
    const PixelBitmap templ = Noise(4, 3, random, 200);  // bytes stay below 255
    PixelBitmap image(20, 12, kGrey);
    PixelBitmap nearCopy = templ;
    nearCopy.bytes()[5] += 1;
    Paste(image, nearCopy, 2, 1);
    Paste(image, templ, 11, 6);
    Point centre;
    ASSERT_TRUE(FindSubImage(image, templ, 0, 0, centre));
    EXPECT_EQ(centre, (Point{13, 7}));
    ASSERT_TRUE(FindSubImage(image, templ, 1, 0, centre));
    EXPECT_EQ(centre, (Point{4, 2}));
    ASSERT_TRUE(FindSubImage(Noise(20, 12, random), templ, 255, 0, centre));
    EXPECT_EQ(centre, (Point{2, 1}));
}

TEST(FindSubImage, FirstOfTwoExactOccurrencesRowByRow) {
    std::mt19937 random(3);
    const PixelBitmap templ = Noise(3, 3, random);
    struct Case {
        Point first, second, expectedCentre;
    };
    // Smaller top edge wins even further right; on equal tops the left one wins.
    for (const Case c : {Case{{12, 2}, {1, 5}, {13, 3}}, Case{{9, 4}, {2, 4}, {3, 5}}, Case{{0, 7}, {10, 7}, {1, 8}}}) {
        PixelBitmap image(16, 11, kGrey);
        Paste(image, templ, c.first.x, c.first.y);
        Paste(image, templ, c.second.x, c.second.y);
        Point centre;
        ASSERT_TRUE(FindSubImage(image, templ, 0, 0, centre));
        EXPECT_EQ(centre, c.expectedCentre);
    }
}

TEST(FindSubImage, ExactlyTheAllowancePassesOneMorePixelFails) {
    // 8 % of 100 pixels: A = 8, for a narrow template and for one of 16 pixels or wider, which
    // is compared in blocks. The mismatches are spread over rows, since the counter belongs to
    // the candidate and not to a row.
    struct Case {
        std::int32_t w, h;
        int mismatches;
        bool found;
    };
    for (const Case c : {Case{10, 10, 0, true}, Case{10, 10, 8, true}, Case{10, 10, 9, false}, Case{20, 5, 8, true},
                         Case{20, 5, 9, false}, Case{50, 2, 8, true}, Case{50, 2, 9, false}}) {
        const PixelBitmap templ(c.w, c.h, Bgr{50, 60, 70});
        PixelBitmap image(c.w + 4, c.h + 2, kGrey);
        Paste(image, templ, 3, 2);
        for (int i = 0; i < c.mismatches; ++i) image.set(3 + (i * 7) % c.w, 2 + i % c.h, Bgr{50, 60, 71 + 40});
        Point centre{-1, -1};
        EXPECT_EQ(FindSubImage(image, templ, 39, 8, centre), c.found) << c.w << "x" << c.h << " " << c.mismatches;
        if (c.found) {
            EXPECT_EQ(centre, (Point{3 + c.w / 2, 2 + c.h / 2}));
        }
    }
}

TEST(FindSubImage, ChannelDifferenceOfExactlyTheToleranceMatches) {
    for (int channel = 0; channel < 3; ++channel) {
        for (const int delta : {-25, 25, -26, 26}) {
            PixelBitmap templ(2, 2, Bgr{100, 120, 140});
            PixelBitmap image = templ;
            image.bytes()[3 + channel] = static_cast<std::uint8_t>(image.bytes()[3 + channel] + delta);
            Point centre;
            EXPECT_EQ(FindSubImage(image, templ, 25, 0, centre), std::abs(delta) <= 25)
                << "channel " << channel << " delta " << delta;
        }
    }
}

TEST(FindSubImage, FirstPassingCandidateWinsWithoutScoring) {
    const PixelBitmap templ(3, 3, Bgr{9, 9, 9});
    PixelBitmap image(12, 6, kGrey);
    Paste(image, templ, 1, 0);
    image.set(2, 1, kGrey);      // one mismatch at the earlier candidate
    Paste(image, templ, 7, 2);  // exact copy later
    Point centre;
    ASSERT_TRUE(FindSubImage(image, templ, 0, 12, centre));  // A = 1
    EXPECT_EQ(centre, (Point{2, 1}));
}

TEST(FindSubImage, UnsearchableInputsFindNothing) {
    const PixelBitmap image(5, 4, kGrey);
    Point centre{-3, -3};
    EXPECT_FALSE(FindSubImage(image, PixelBitmap(6, 1, kGrey), 255, 100, centre));  // wider
    EXPECT_FALSE(FindSubImage(image, PixelBitmap(1, 5, kGrey), 255, 100, centre));  // taller
    EXPECT_FALSE(FindSubImage(image, PixelBitmap(), 255, 100, centre));             // empty template
    EXPECT_FALSE(FindSubImage(PixelBitmap(), image, 255, 100, centre));
    EXPECT_FALSE(FindSubImage(image, PixelBitmap(1, 1, kGrey), -1, 0, centre));     // negative tolerance
    EXPECT_EQ(centre, (Point{-3, -3}));
}

// Many small random searches against the plain reference: same found flag, same centre.
TEST(FindSubImage, AgreesWithPlainSearch) {
    std::mt19937 random(4);
    std::uniform_int_distribution<int> size(1, 5), tolerance(0, 100), percent(0, 40), spot(0, 8);
    int found = 0;
    for (int round = 0; round < 600; ++round) {
        const int levels = 2 + round % 4;  // few colours, so partial matches are common
        const PixelBitmap image = Noise(9 + round % 4, 8 + round % 3, random, levels);
        PixelBitmap templ = Noise(size(random), size(random), random, levels);
        if (round % 2 == 0) {  // cut from the image, then disturbed a little
            const int left = spot(random) % (image.width() - templ.width() + 1);
            const int top = spot(random) % (image.height() - templ.height() + 1);
            for (int y = 0; y < templ.height(); ++y)
                for (int x = 0; x < templ.width(); ++x) templ.set(x, y, image.at(left + x, top + y));
            templ.bytes()[0] ^= 0x55;
        }
        const int t = tolerance(random), p = percent(random);
        Point expected{-1, -1}, actual{-1, -1};
        const bool expectFound = ReferenceFind(image, templ, t, p, expected);
        ASSERT_EQ(FindSubImage(image, templ, t, p, actual), expectFound) << "round " << round;
        ASSERT_EQ(actual, expected) << "round " << round;
        found += expectFound ? 1 : 0;
    }
    EXPECT_GT(found, 100);
    EXPECT_LT(found, 500);
}

// Templates of 16 pixels and wider with generous allowances take the block comparison.
TEST(FindSubImage, AgreesWithPlainSearchOnWideTemplates) {
    std::mt19937 random(6);
    std::uniform_int_distribution<int> width(16, 40), height(1, 4), tolerance(0, 120), percent(8, 70);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        const int levels = 2 + round % 3;
        const PixelBitmap image = Noise(44, 7, random, levels);
        PixelBitmap templ = Noise(width(random), height(random), random, levels);
        if (round % 2 == 0) {  // cut from the image, then a few bytes disturbed
            const int left = round % (image.width() - templ.width() + 1);
            const int top = round % (image.height() - templ.height() + 1);
            for (int y = 0; y < templ.height(); ++y)
                for (int x = 0; x < templ.width(); ++x) templ.set(x, y, image.at(left + x, top + y));
            for (int k = 0; k < 4; ++k) templ.bytes()[(round * 13 + k * 29) % templ.bytes().size()] ^= 0x5A;
        }
        const int t = tolerance(random), p = percent(random);
        Point expected{-1, -1}, actual{-1, -1};
        const bool expectFound = ReferenceFind(image, templ, t, p, expected);
        ASSERT_EQ(FindSubImage(image, templ, t, p, actual), expectFound) << "round " << round;
        ASSERT_EQ(actual, expected) << "round " << round;
        found += expectFound ? 1 : 0;
    }
    EXPECT_GT(found, 30);
    EXPECT_LT(found, 270);
}

}  // namespace
