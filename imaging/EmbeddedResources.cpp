#include "imaging/EmbeddedResources.h"

#include "imaging/PngCodec.h"

const EmbeddedResource* FindEmbeddedResource(const ResourceTable& table, std::int32_t id) {
    if (table.entries == nullptr) return nullptr;
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.entries[i].id == id) return &table.entries[i];
    }
    return nullptr;
}

std::optional<PixelBitmap> LoadTableBitmap(const ResourceTable& table, std::int32_t id) {
    const EmbeddedResource* entry = FindEmbeddedResource(table, id);
    if (entry == nullptr || entry->data == nullptr || entry->size == 0) return std::nullopt;
    // Decoded on every call: pictures are loaded for one search and released after it.
    return DecodePng(entry->data, entry->size);
}
