// Writes the reference images (resources/<id>.png) as crops of the stand-in game's screens, and on
// request the sample screens themselves for a look.

#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "imaging/PngCodec.h"
#include "sim/OrchalReferences.h"
#include "sim/OrchalRender.h"

// Writes every reference image listed by orchal::referenceImages() as <id>.png into the output
// folder, which defaults to "resources". If --screens names a folder, it also renders every sample
// scene into that folder as <name>.png. A reference fails when its size differs from the listed
// width and height, or when the PNG write fails; each failed reference is reported on stderr.
// Every failure is counted, and the exit status is 1 if any image failed or the output folder
// could not be created.
int main(int argc, char** argv) {
    CLI::App app{"Writes the reference images from the stand-in game's screens"};
    std::string out = "resources";
    std::string screens;
    app.add_option("-o,--out", out, "folder for <id>.png")->capture_default_str();
    app.add_option("--screens", screens, "also write the sample screens into this folder");
    CLI11_PARSE(app, argc, argv);

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0;
    for (const orchal::ReferenceImageInfo& info : orchal::referenceImages()) {
        const PixelBitmap image = orchal::makeReferenceImage(info.id);
        const std::string path = (std::filesystem::path(out) / (std::to_string(info.id) + ".png")).string();
        // The size check stops a reference image whose dimensions differ from its listing from
        // being written.
        if (image.width() != info.width || image.height() != info.height || !writePngFile(path, image)) {
            std::fprintf(stderr, "failed: %s\n", path.c_str());
            ++failures;
        }
    }
    if (!screens.empty()) {
        std::filesystem::create_directories(screens, ec);
        for (const orchal::NamedScene& scene : orchal::sampleScenes()) {
            const std::string path = (std::filesystem::path(screens) / (scene.name + ".png")).string();
            if (!writePngFile(path, orchal::renderScreen(scene.game, scene.options))) ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
