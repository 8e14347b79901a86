#pragma once
// PNG files and in-memory PNG data to and from PixelBitmap: libpng on Linux (PngCodec.cpp), stb on
// Windows (PngCodecStb.cpp). Paths are UTF-8. Used for the embedded reference images, test
// fixtures and diagnostic screenshots.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "imaging/PixelBitmap.h"

// Decodes PNG bytes of any colour type; alpha is dropped. Empty result on malformed data.
std::optional<PixelBitmap> decodePng(const std::uint8_t* data, std::size_t size);
std::optional<PixelBitmap> readPngFile(const std::string& path);
// Writes an 8-bit RGB PNG of the exact pixel bytes.
bool writePngFile(const std::string& path, const PixelBitmap& bitmap);
