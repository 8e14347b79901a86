#pragma once
// Reference images built into the executable: a table from resource number to the bytes of a
// PNG file, generated at build time from a folder of <number>.png files by the CMake function
// wendrel_embed_resources() (cmake/EmbedResources.cmake). Nothing is read from disk at run time.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/PixelBitmap.h"

struct EmbeddedResource {
    std::int32_t id = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

struct ResourceTable {
    const EmbeddedResource* entries = nullptr;
    std::size_t count = 0;
};

// The table of the program's own pictures, generated from resources/*.png (library wendrel_resources).
ResourceTable WendrelResourceTable();

// The entry with that number, or nullptr.
const EmbeddedResource* FindEmbeddedResource(const ResourceTable& table, std::int32_t id);

// The decoded picture with that number; empty when the table has no such entry or its bytes are
// not a readable PNG.
std::optional<PixelBitmap> LoadTableBitmap(const ResourceTable& table, std::int32_t id);
