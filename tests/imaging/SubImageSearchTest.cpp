#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "imaging/SubImageSearch.h"

namespace {

constexpr Bgr kGrey{100, 100, 100};

PixelBitmap noise(std::int32_t width, std::int32_t height, std::mt19937& random, int levels = 256) {
    PixelBitmap bitmap(width, height);
    std::uniform_int_distribution<int> byte(0, levels - 1);
    for (std::uint8_t& b : bitmap.bytes()) b = static_cast<std::uint8_t>(byte(random) * (255 / std::max(levels - 1, 1)));
    return bitmap;
}

void paste(PixelBitmap& target, const PixelBitmap& picture, std::int32_t left, std::int32_t top) {
    for (std::int32_t y = 0; y < picture.height(); ++y)
        for (std::int32_t x = 0; x < picture.width(); ++x) target.set(left + x, top + y, picture.at(x, y));
}

// The search written out plainly: every pixel of every candidate compared, no shortcuts.
bool referenceFind(const PixelBitmap& image, const PixelBitmap& templ, int tolerance, int percent, Point& centre) {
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
        EXPECT_EQ(subImageAllowance(c.percent, c.width, c.height), c.allowance)
            << c.percent << "% of " << c.width << "x" << c.height;
}

TEST(FindSubImage, TemplateOfTheImageSizeIsTestedAtOrigin) {
    std::mt19937 random(1);
    const PixelBitmap image = noise(7, 6, random);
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
    const PixelBitmap templ = noise(4, 3, random, 200);  // bytes stay below 255
    PixelBitmap image(20, 12, kGrey);
    PixelBitmap nearCopy = templ;
    nearCopy.bytes()[5] += 1;
    paste(image, nearCopy, 2, 1);
    paste(image, templ, 11, 6);
    Point centre;
    ASSERT_TRUE(FindSubImage(image, templ, 0, 0, centre));
    EXPECT_EQ(centre, (Point{13, 7}));
    ASSERT_TRUE(FindSubImage(image, templ, 1, 0, centre));
    EXPECT_EQ(centre, (Point{4, 2}));
    ASSERT_TRUE(FindSubImage(noise(20, 12, random), templ, 255, 0, centre));
    EXPECT_EQ(centre, (Point{2, 1}));
}

TEST(FindSubImage, FirstOfTwoExactOccurrencesRowByRow) {
    std::mt19937 random(3);
    const PixelBitmap templ = noise(3, 3, random);
    struct Case {
        Point first, second, expectedCentre;
    };
    // Smaller top edge wins even further right; on equal tops the left one wins.
    for (const Case c : {Case{{12, 2}, {1, 5}, {13, 3}}, Case{{9, 4}, {2, 4}, {3, 5}}, Case{{0, 7}, {10, 7}, {1, 8}}}) {
        PixelBitmap image(16, 11, kGrey);
        paste(image, templ, c.first.x, c.first.y);
        paste(image, templ, c.second.x, c.second.y);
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
        paste(image, templ, 3, 2);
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
    paste(image, templ, 1, 0);
    image.set(2, 1, kGrey);      // one mismatch at the earlier candidate
    paste(image, templ, 7, 2);  // exact copy later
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
        const PixelBitmap image = noise(9 + round % 4, 8 + round % 3, random, levels);
        PixelBitmap templ = noise(size(random), size(random), random, levels);
        if (round % 2 == 0) {  // cut from the image, then disturbed a little
            const int left = spot(random) % (image.width() - templ.width() + 1);
            const int top = spot(random) % (image.height() - templ.height() + 1);
            for (int y = 0; y < templ.height(); ++y)
                for (int x = 0; x < templ.width(); ++x) templ.set(x, y, image.at(left + x, top + y));
            templ.bytes()[0] ^= 0x55;
        }
        const int t = tolerance(random), p = percent(random);
        Point expected{-1, -1}, actual{-1, -1};
        const bool expectFound = referenceFind(image, templ, t, p, expected);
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
        const PixelBitmap image = noise(44, 7, random, levels);
        PixelBitmap templ = noise(width(random), height(random), random, levels);
        if (round % 2 == 0) {  // cut from the image, then a few bytes disturbed
            const int left = round % (image.width() - templ.width() + 1);
            const int top = round % (image.height() - templ.height() + 1);
            for (int y = 0; y < templ.height(); ++y)
                for (int x = 0; x < templ.width(); ++x) templ.set(x, y, image.at(left + x, top + y));
            for (int k = 0; k < 4; ++k) templ.bytes()[(round * 13 + k * 29) % templ.bytes().size()] ^= 0x5A;
        }
        const int t = tolerance(random), p = percent(random);
        Point expected{-1, -1}, actual{-1, -1};
        const bool expectFound = referenceFind(image, templ, t, p, expected);
        ASSERT_EQ(FindSubImage(image, templ, t, p, actual), expectFound) << "round " << round;
        ASSERT_EQ(actual, expected) << "round " << round;
        found += expectFound ? 1 : 0;
    }
    EXPECT_GT(found, 30);
    EXPECT_LT(found, 270);
}

}  // namespace

namespace {

// Images and templates of the sizes the grouped search handles differently: a row's candidates
// taken 16 and 32 at a time with a remainder, exactly 16, 17, 32 and 33 candidates, fewer than
// 16, templates wider than 16, allowances of 0, near 255 and beyond.
struct SearchShape {
    std::int32_t imageW, imageH, templW, templH;
    int percentLow, percentHigh;
};
constexpr SearchShape kShapes[] = {
    {60, 9, 3, 3, 0, 40},      // 58 candidates a row
    {24, 8, 9, 4, 0, 30},      // 16
    {25, 6, 9, 2, 0, 30},      // 17
    {40, 7, 9, 3, 5, 35},      // 32
    {41, 7, 9, 3, 5, 35},      // 33
    {40, 10, 20, 4, 0, 50},    // 21, template wider than 16
    {61, 8, 23, 5, 10, 60},    // 39, as the home-icon strip
    {20, 10, 8, 3, 0, 40},     // 13
    {14, 6, 8, 2, 0, 40},      // 7
    {60, 24, 20, 20, 50, 90},  // A from 200 to 360: on both sides of 255
    {52, 22, 16, 16, 95, 99},  // A from 243 to 253
};

// A w x h template cut from the image at (left, top), with `flips` of its bytes changed.
PixelBitmap cut(const PixelBitmap& image, std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h,
                int flips, std::mt19937& random) {
    PixelBitmap templ(w, h);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) templ.set(x, y, image.at(left + x, top + y));
    std::uniform_int_distribution<std::size_t> byte(0, templ.bytes().size() - 1);
    for (int k = 0; k < flips; ++k) templ.bytes()[byte(random)] ^= 0x5A;
    return templ;
}

TEST(FindSubImage, AgreesWithPlainSearchAcrossGroupShapes) {
    std::mt19937 random(7);
    constexpr int kTolerances[] = {0, 0, 1, 30, 60, 100, 254, 255};
    int found = 0, rounds = 0;
    for (const SearchShape& s : kShapes) {
        std::uniform_int_distribution<int> percent(s.percentLow, s.percentHigh), pick(0, 7);
        std::uniform_int_distribution<int> left(0, s.imageW - s.templW), top(0, s.imageH - s.templH);
        for (int round = 0; round < 60; ++round, ++rounds) {
            const int levels = 2 + round % 3;
            const PixelBitmap image = noise(s.imageW, s.imageH, random, levels);
            PixelBitmap templ;
            switch (round % 4) {
                case 0:  // anywhere, lightly disturbed
                    templ = cut(image, left(random), top(random), s.templW, s.templH, 1 + round % 5, random);
                    break;
                case 1:  // the last candidate, the last one of its row's group
                    templ = cut(image, s.imageW - s.templW, s.imageH - s.templH, s.templW, s.templH, round % 3, random);
                    break;
                default:
                    templ = noise(s.templW, s.templH, random, levels);
            }
            const int t = kTolerances[pick(random)], p = percent(random);
            Point expected{-1, -1}, actual{-1, -1};
            const bool expectFound = referenceFind(image, templ, t, p, expected);
            ASSERT_EQ(FindSubImage(image, templ, t, p, actual), expectFound)
                << s.imageW << "x" << s.imageH << " / " << s.templW << "x" << s.templH << " t " << t << " p " << p;
            ASSERT_EQ(actual, expected) << s.imageW << "x" << s.imageH << " / " << s.templW << "x" << s.templH;
            found += expectFound ? 1 : 0;
        }
    }
    EXPECT_GT(found, rounds / 5);
    EXPECT_LT(found, rounds * 4 / 5);
}

// An exact copy at the very last candidate, in noise where nothing else matches, is found there
// for every shape and allowance, including A = 0 and A beyond 255.
TEST(FindSubImage, ExactCopyAtTheLastCandidate) {
    std::mt19937 random(8);
    for (const SearchShape& s : kShapes) {
        for (const int p : {0, s.percentLow, s.percentHigh}) {
            PixelBitmap image = noise(s.imageW, s.imageH, random);
            const PixelBitmap templ = noise(s.templW, s.templH, random);
            const std::int32_t left = s.imageW - s.templW, top = s.imageH - s.templH;
            paste(image, templ, left, top);
            Point centre{-1, -1};
            ASSERT_TRUE(FindSubImage(image, templ, 0, p, centre)) << s.imageW << "x" << s.imageH << " p " << p;
            EXPECT_EQ(centre, (Point{left + s.templW / 2, top + s.templH / 2}))
                << s.imageW << "x" << s.imageH << " / " << s.templW << "x" << s.templH << " p " << p;
            // One pixel changed beyond the allowance's reach at A = 0 leaves nothing to find.
            if (subImageAllowance(p, s.templW, s.templH) == 0) {
                const Bgr last = templ.at(s.templW - 1, s.templH - 1);
                image.set(s.imageW - 1, s.imageH - 1, Bgr{static_cast<std::uint8_t>(last.blue ^ 0x80), 0, 0});
                EXPECT_FALSE(FindSubImage(image, templ, 0, p, centre)) << s.imageW << "x" << s.imageH;
            }
        }
    }
}

// Screens are mostly flat colour: a template whose upper part is background lets early
// candidates survive many pixels, so the search counts the template pixels in a learned order.
// Near copies with just more or just fewer mismatches than allowed are spread over the image.
TEST(FindSubImage, AgreesWithPlainSearchOnFlatBackgrounds) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> percent(5, 25), tolerance(20, 60), coin(0, 1);
    const Bgr background{40, 90, 160};
    int found = 0;
    for (int round = 0; round < 40; ++round) {
        const std::int32_t w = 11 + round % 13, h = 11 + round % 9;
        PixelBitmap templ(w, h, background);
        PixelBitmap mark = noise(w, h / 2, random);
        paste(templ, mark, 0, h - h / 2);  // lower half distinctive, upper half background
        PixelBitmap image(w + 30 + round % 17, h + 40, background);
        const int t = tolerance(random), p = percent(random);
        const std::int64_t allowance = subImageAllowance(p, w, h);
        std::uniform_int_distribution<int> left(0, image.width() - w), top(0, image.height() - h);
        for (int copy = 0; copy < 3; ++copy) {
            PixelBitmap near = templ;
            const std::int64_t changes = allowance + coin(random);  // A passes, A + 1 fails
            for (std::int64_t k = 0; k < changes; ++k) {
                const auto x = static_cast<std::int32_t>(k % w);
                const auto y = h - 1 - static_cast<std::int32_t>(k / w % (h / 2));
                Bgr pixel = near.at(x, y);
                pixel.green = static_cast<std::uint8_t>(pixel.green + 128);
                near.set(x, y, pixel);
            }
            paste(image, near, left(random), top(random));
        }
        Point expected{-1, -1}, actual{-1, -1};
        const bool expectFound = referenceFind(image, templ, t, p, expected);
        ASSERT_EQ(FindSubImage(image, templ, t, p, actual), expectFound) << "round " << round;
        ASSERT_EQ(actual, expected) << "round " << round;
        found += expectFound ? 1 : 0;
    }
    EXPECT_GT(found, 5);
    EXPECT_LT(found, 35);
}

}  // namespace
