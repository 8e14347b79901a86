// The reference images in resources/: the committed files equal what the generator makes, and
// each one is found in its search region of a screen that shows its element (with the search's
// tolerance and allowance) and nowhere in screens that do not show it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "imaging/PngCodec.h"
#include "imaging/SubImageSearch.h"
#include "sim/OrchalReferences.h"
#include "sim/OrchalRender.h"

#ifndef WENDREL_SOURCE_DIR
#error "WENDREL_SOURCE_DIR must name the source tree"
#endif

namespace orchal {
namespace {

PixelBitmap crop(const PixelBitmap& src, const Region& rc) {
    PixelBitmap out(rc.width(), rc.height());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (src.contains(rc.left + x, rc.top + y)) out.set(x, y, src.at(rc.left + x, rc.top + y));
    return out;
}

bool findIn(const PixelBitmap& screen, const Region& region, const ReferenceImageInfo& info, Point& centre) {
    const PixelBitmap cap = crop(screen, region);
    Point c{-1, -1};
    if (!FindSubImage(cap, readPngFile(std::string(WENDREL_SOURCE_DIR) + "/resources/" + std::to_string(info.id) + ".png").value_or(PixelBitmap{}),
                      info.tolerance, info.allowance, c))
        return false;
    centre = {c.x + region.left, c.y + region.top};
    return true;
}

// Whether a screen shows the element of a reference image, from the ground truth.
bool shows(int id, const GroundTruth& gt) {
    const auto on = [&](int p) { return gt.screenState[static_cast<std::size_t>(p)] == 'X'; };
    switch (id) {
        case 157: case 193: return gt.variant == 3;
        case 215: return gt.variant == 1;
        case 988: return gt.homeShown;
        case 986: case 987: return on(13);
        case 989: case 990: return on(18) && gt.sitePage == SitePage::BackToGame;
        case 991: case 992: return on(18) && gt.sitePage == SitePage::ContinueGame;
        case 225: case 226: return on(14);
        case 184: case 204: return on(20);
        case 167: case 201: return on(21);
        case 216: case 217: return on(22) && gt.playAgainLayout == 1;
        case 220: case 221: return on(22) && gt.playAgainLayout == 2;
        case 222: case 223: return on(15);
        case 209: case 210: return on(23);
        case 218: case 219: return on(24);
        case 173: return on(29);
        case 175: return on(36);
        case 227: return on(31);
        case 228: return on(32);
        case 229: return on(33);
        case 230: return on(30);
        default: return false;
    }
}

// Hover looks are not drawn in the sample screens: only the normal look must be found there.
bool hoverLook(int id) {
    static const std::set<int> hover = {193, 201, 204, 210, 217, 219, 221, 223, 226, 987, 990, 992};
    return hover.count(id) > 0;
}

Region searchRegion(int id, const GroundTruth& gt, const RenderOptions& o) {
    const Point origin = gt.origin;
    switch (id) {
        case 157: case 193: case 215: return {o.width / 2, o.height / 2, o.width - 1, o.height - 1};
        case 988: return {o.width - 60, 70, o.width - 1, 375};
        case 986: case 987: return hotSpotRegion(13, o.home);
        case 989: case 990: case 991: case 992: return hotSpotRegion(18, o.home);
        case 225: case 226: return hotSpotRegion(14, origin);
        case 184: case 204: return hotSpotRegion(20, origin);
        case 167: case 201: return hotSpotRegion(21, origin);
        case 216: case 217: return hotSpotRegion(17, origin);
        case 220: case 221: return hotSpotRegion(16, origin);
        case 222: case 223: return hotSpotRegion(15, origin);
        case 209: case 210: return hotSpotRegion(23, origin);
        case 218: case 219: return hotSpotRegion(24, origin);
        case 173: return hotSpotRegion(29, origin);
        case 175: return hotSpotRegion(36, origin);
        default: return hotSpotRegion(30, origin);
    }
}

TEST(OrchalReferences, CommittedImagesEqualWhatTheGeneratorMakes) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path() / ("orchal_refs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(temp);
    ASSERT_EQ(referenceImages().size(), 32u);
    for (const ReferenceImageInfo& info : referenceImages()) {
        const std::string name = std::to_string(info.id) + ".png";
        const PixelBitmap made = makeReferenceImage(info.id);
        EXPECT_EQ(made.width(), info.width) << info.id;
        EXPECT_EQ(made.height(), info.height) << info.id;
        ASSERT_TRUE(writePngFile((temp / name).string(), made));
        const auto regenerated = readPngFile((temp / name).string());
        const auto committed = readPngFile(std::string(WENDREL_SOURCE_DIR) + "/resources/" + name);
        ASSERT_TRUE(committed.has_value()) << "missing resources/" << name << ": run generate_references";
        ASSERT_TRUE(regenerated.has_value());
        EXPECT_TRUE(*committed == *regenerated) << "resources/" << name << " differs from the generator's output";
    }
    std::filesystem::remove_all(temp);
}

TEST(OrchalReferences, EachImageIsFoundWhereItsElementIsShown) {
    for (const ReferenceImageInfo& info : referenceImages()) {
        const ReferenceScene scene = makeReferenceScene(info.id);
        const PixelBitmap screen = renderScreen(scene.game, scene.options);
        const GroundTruth gt = makeGroundTruth(scene.game, scene.options);
        ASSERT_TRUE(shows(info.id, gt)) << info.id;
        // The crop lies inside the region the recognition searches, and is found there at its centre.
        EXPECT_TRUE(PointInRegion(scene.searchRegion, {scene.crop.left, scene.crop.top}) &&
                    PointInRegion(scene.searchRegion, {scene.crop.right, scene.crop.bottom}))
            << info.id;
        EXPECT_EQ(scene.searchRegion, searchRegion(info.id, gt, scene.options)) << info.id;
        Point centre{-1, -1};
        ASSERT_TRUE(findIn(screen, scene.searchRegion, info, centre)) << info.id;
        // The search takes the first match, which may sit a little off the crop (uniform strips);
        // it must still lie on the same element.
        const Hit atCrop = hitTest(scene.game, scene.options, RegionCentre(scene.crop));
        EXPECT_EQ(hitTest(scene.game, scene.options, centre).target, atCrop.target) << info.id;
        if (info.id >= 986) {
            // The site's caption moves hot spot 13 or 18 to a box around the found centre, which
            // is then clicked anywhere: the whole box must press the button.
            const bool end = info.id == 991 || info.id == 992;
            const Region box{centre.x - (end ? 90 : 70), centre.y - 15, centre.x + (end ? 50 : 70), centre.y + 15};
            if (info.id == 988) continue;
            for (Point p : {Point{box.left, box.top}, Point{box.right, box.bottom}, Point{box.left, box.bottom}, Point{box.right, box.top}})
                    EXPECT_EQ(hitTest(scene.game, scene.options, p).target, Target::SiteButton) << info.id;
        }
    }
}

TEST(OrchalReferences, EachImageIsFoundExactlyInTheScreensThatShowIt) {
    const auto scenes = sampleScenes();
    std::map<int, int> foundCount;
    for (const NamedScene& scene : scenes) {
        const PixelBitmap screen = renderScreen(scene.game, scene.options);
        const GroundTruth gt = makeGroundTruth(scene.game, scene.options);
        for (const ReferenceImageInfo& info : referenceImages()) {
            const Region region = searchRegion(info.id, gt, scene.options);
            Point centre;
            const bool found = findIn(screen, region, info, centre);
            // A hover look may pass for the normal look within the search's tolerance; anywhere
            // the element is not shown it must never be found.
            if (hoverLook(info.id) && shows(info.id, gt)) continue;
            EXPECT_EQ(found, shows(info.id, gt)) << "image " << info.id << " in screen " << scene.name;
            foundCount[info.id] += found ? 1 : 0;
        }
    }
    for (const ReferenceImageInfo& info : referenceImages()) {
        if (!hoverLook(info.id)) {
            EXPECT_GT(foundCount[info.id], 0) << "no sample screen shows " << info.id;
        }
    }
}

TEST(OrchalReferences, HoverLooksAreFoundOnlyUnderTheMouse) {
    for (const ReferenceImageInfo& info : referenceImages()) {
        if (!hoverLook(info.id)) continue;
        ReferenceScene scene = makeReferenceScene(info.id);
        ASSERT_TRUE(scene.options.hover.has_value()) << info.id;
        Point centre;
        EXPECT_TRUE(findIn(renderScreen(scene.game, scene.options), scene.searchRegion, info, centre)) << info.id;
        // Where the hover changes colours by more than the tolerance, only the hovered button matches.
        scene.options.hover.reset();
        if (info.tolerance < 36) {
            EXPECT_FALSE(findIn(renderScreen(scene.game, scene.options), scene.searchRegion, info, centre)) << info.id;
        }
    }
}

}  // namespace
}  // namespace orchal
