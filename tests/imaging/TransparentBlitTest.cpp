#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/TransparentBlit.h"

namespace {

constexpr Bgr kWhite{0xFF, 0xFF, 0xFF};
constexpr Bgr kRed{0x00, 0x00, 0xFF};
constexpr Bgr kNearWhite{0xFE, 0xFF, 0xFF};  // one step off white in one channel
constexpr Bgr kGround{0x20, 0x40, 0x60};

// A picture from rows of characters: '.' white, 'r' red, 'n' near white.
PixelBitmap pictureFrom(const std::vector<std::string>& rows) {
    PixelBitmap bitmap(static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()));
    for (std::int32_t y = 0; y < bitmap.height(); ++y)
        for (std::int32_t x = 0; x < bitmap.width(); ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            bitmap.set(x, y, c == '.' ? kWhite : c == 'n' ? kNearWhite : kRed);
        }
    return bitmap;
}

// The target after drawing: each pixel either kept from the ground or taken from the picture.
void expectDrawn(const PixelBitmap& target, const PixelBitmap& picture, std::int32_t x, std::int32_t y) {
    for (std::int32_t ty = 0; ty < target.height(); ++ty)
        for (std::int32_t tx = 0; tx < target.width(); ++tx) {
            Bgr expected = kGround;
            if (picture.contains(tx - x, ty - y) && picture.at(tx - x, ty - y) != kWhite)
                expected = picture.at(tx - x, ty - y);
            ASSERT_EQ(target.at(tx, ty), expected) << "at " << tx << "," << ty;
        }
}

TEST(TransparentBlit, MaskMarksExactWhiteOnly) {
    const CTransBmp picture(pictureFrom({".rn", "n.r"}));
    const TransparencyMask mask = picture.MakeTransparencyMask();
    ASSERT_EQ(mask.width, 3);
    ASSERT_EQ(mask.height, 2);
    EXPECT_EQ(mask.bits, (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0}));
}

TEST(TransparentBlit, DrawsOpaquePixelsAndLeavesWhiteOut) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::int32_t x, y;
    };
    const std::vector<Case> cases = {
        {"all white leaves the target unchanged", {"...", "...", "..."}, 2, 2},
        {"no white overwrites the whole rectangle", {"rrr", "rrr"}, 1, 3},
        {"one step off white is drawn", {"n.n", ".n."}, 0, 0},
        {"mixed picture", {"r.r", ".r.", "rnr"}, 4, 1},
        {"clipped at the top left", {"rr.r", "r.rr", "rrrr"}, -2, -1},
        {"clipped at the bottom right", {"rrr", "r.r"}, 6, 5},
        {"entirely outside", {"rr"}, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBitmap target(8, 6, kGround);
        const CTransBmp picture(pictureFrom(c.rows));
        picture.DrawTransparent(target, c.x, c.y);
        expectDrawn(target, picture.picture(), c.x, c.y);
    }
}

TEST(TransparentBlit, StretchedAtOwnSizeEqualsPlainDraw) {
    const CTransBmp picture(pictureFrom({"r.rn", ".rr.", "n..r"}));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 2}, std::pair{-1, 4}}) {
        PixelBitmap plain(9, 7, kGround);
        PixelBitmap stretched(9, 7, kGround);
        picture.DrawTransparent(plain, x, y);
        picture.DrawTransparentStretched(stretched, x, y, 4, 3);
        EXPECT_EQ(stretched, plain) << x << "," << y;
    }
}

TEST(TransparentBlit, StretchedFillsTheRequestedSizeAndBlendsEdges) {
    // A 4 x 4 picture whose left half is red and right half white, shrunk to 2 x 2 and grown to
    // 8 x 8: the red half covers its share of the requested size, white stays out.
    const CTransBmp picture(pictureFrom({"rr..", "rr..", "rr..", "rr.."}));
    PixelBitmap small(6, 6, kGround);
    picture.DrawTransparentStretched(small, 1, 1, 2, 2);
    EXPECT_EQ(small.at(1, 1), kRed);
    EXPECT_EQ(small.at(2, 1), kGround);
    EXPECT_EQ(small.at(0, 0), kGround);
    EXPECT_EQ(small.at(3, 3), kGround);

    PixelBitmap large(10, 10, kGround);
    picture.DrawTransparentStretched(large, 1, 1, 8, 8);
    for (std::int32_t y = 1; y <= 8; ++y) {
        for (std::int32_t x = 1; x <= 4; ++x) EXPECT_EQ(large.at(x, y), kRed) << x << "," << y;
        for (std::int32_t x = 5; x <= 9; ++x) EXPECT_EQ(large.at(x, y), kGround) << x << "," << y;
    }

    // Shrinking by 3 to 2 mixes the red column with the white one in the middle cell: the cell
    // blends the picture with the background rather than hiding either.
    const CTransBmp odd(pictureFrom({"r.r", "r.r", "r.r"}));
    PixelBitmap blended(2, 2, kGround);
    odd.DrawTransparentStretched(blended, 0, 0, 2, 2);
    const Bgr mixed = blended.at(0, 0);
    EXPECT_NE(mixed, kRed);
    EXPECT_NE(mixed, kGround);
    EXPECT_GT(mixed.red, kGround.red);
}

TEST(TransparentBlit, EmptyPicturesAndSizesDrawNothing) {
    PixelBitmap target(4, 4, kGround);
    const PixelBitmap before = target;
    CTransBmp().DrawTransparent(target, 0, 0);
    CTransBmp().DrawTransparentStretched(target, 0, 0, 3, 3);
    CTransBmp(pictureFrom({"rr"})).DrawTransparentStretched(target, 0, 0, 0, 5);
    EXPECT_EQ(target, before);
}

}  // namespace
