/*
 * Looks up embedded pictures by number with a linear scan and copies a found entry's pixels into a
 * new bitmap.
 */
#include "imaging/EmbeddedResources.h"

#include <cstring>

const EmbeddedResource* findEmbeddedResource(const ResourceTable& table, std::int32_t id) {
    if (table.entries == nullptr) return nullptr;
    for (std::size_t i = 0; i < table.count; ++i) {
        // When ids repeat, the first entry with that id wins.
        if (table.entries[i].id == id) return &table.entries[i];
    }
    return nullptr;
}

std::optional<PixelBitmap> loadTableBitmap(const ResourceTable& table, std::int32_t id) {
    const EmbeddedResource* entry = findEmbeddedResource(table, id);
    if (entry == nullptr || entry->pixels == nullptr || entry->width < 1 || entry->height < 1) return std::nullopt;
    PixelBitmap bitmap(entry->width, entry->height);
    // Any size other than width × height × 3 bytes is refused, so the copy fits both buffers
    // exactly.
    if (bitmap.bytes().size() != entry->size) return std::nullopt;
    // A fresh copy on every call: pictures are loaded for one search and released after it.
    std::memcpy(bitmap.bytes().data(), entry->pixels, entry->size);
    return bitmap;
}
