#pragma once
// The reference images that recognition searches for, as crops of the stand-in's own screens:
// for each image the screen that shows its element, where it is cut, and the search that must
// find it (region, tolerance, allowance).

#include <string>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "sim/OrchalGame.h"
#include "sim/OrchalRender.h"

namespace orchal {

struct ReferenceImageInfo {
    int id = 0;
    int width = 0;
    int height = 0;
    int tolerance = 0;       // ColourTolerance of the search
    int allowance = 0;       // mismatch allowance, percent
    std::string shows;       // short description
};

// Every reference image the generator writes, in id order.
const std::vector<ReferenceImageInfo>& referenceImages();
const ReferenceImageInfo* findReferenceImage(int id);

// A game and render options whose screen shows the element of `id` (hovered for hover looks).
struct ReferenceScene {
    Game game;
    RenderOptions options;
    Region crop;             // where the image is cut, window coordinates
    Region searchRegion;     // the region recognition searches, window coordinates
};
ReferenceScene makeReferenceScene(int id);

// The crop of the scene's screen: the reference image as the generator writes it.
PixelBitmap makeReferenceImage(int id);

// A few screens of every kind (board with 1/2/3 slots and each season, each dialog, each site
// page, hint shown, shuffle shown), for tests that must not find an image where its element is
// not shown.
struct NamedScene {
    std::string name;
    Game game;
    RenderOptions options;
};
std::vector<NamedScene> sampleScenes();

}  // namespace orchal
