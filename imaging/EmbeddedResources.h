#pragma once
// Reference images built into the executable: a table from resource number to the picture's
// pixels, decoded at build time from a folder of <number>.png files by the CMake function
// wendrel_embed_resources() (cmake/EmbedResources.cmake). Nothing is read or decoded at run time.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/PixelBitmap.h"

// A file that could not be decoded is embedded without pixels (null, size 0).
struct EmbeddedResource {
    std::int32_t id = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::uint8_t* pixels = nullptr;  // rows from the top, blue, green, red per pixel
    std::size_t size = 0;
};

struct ResourceTable {
    const EmbeddedResource* entries = nullptr;
    std::size_t count = 0;
};

// The table of the program's own pictures, generated from resources/*.png (library wendrel_resources).
ResourceTable wendrelResourceTable();

// The entry with that number, or nullptr.
const EmbeddedResource* findEmbeddedResource(const ResourceTable& table, std::int32_t id);

// A new bitmap holding the picture with that number; empty when the table has no such entry or
// the entry has no pixels.
std::optional<PixelBitmap> loadTableBitmap(const ResourceTable& table, std::int32_t id);
