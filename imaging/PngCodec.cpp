/*
 * Reads and writes PNG through libpng's simplified png_image API. Both readers fill in the image
 * header, from memory or from a file, and then share finishRead. finishRead asks for blue, green,
 * red bytes, checks the size, and decodes straight into a bitmap whose stride is its row length.
 * Writing hands over the bitmap's bytes in the same format.
 */
#include "imaging/PngCodec.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

std::optional<PixelBitmap> finishRead(png_image& image) {
    image.format = PNG_FORMAT_BGR;
    // Empty pictures and sides above 32768 are refused; png_image_free releases what the begin
    // call allocated, because the read is not finished.
    if (image.width < 1 || image.height < 1 || image.width > 1 << 15 || image.height > 1 << 15) {
        png_image_free(&image);
        return std::nullopt;
    }
    PixelBitmap bitmap(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
    // With a format without alpha, transparent pixels are composed over this white background.
    const png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, bitmap.bytes().data(), static_cast<png_int_32>(bitmap.stride()),
                               nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return bitmap;
}

}  // namespace

std::optional<PixelBitmap> decodePng(const std::uint8_t* data, std::size_t size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return std::nullopt;
    return finishRead(image);
}

std::optional<PixelBitmap> readPngFile(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    return finishRead(image);
}

bool writePngFile(const std::string& path, const PixelBitmap& bitmap) {
    if (bitmap.empty()) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_BGR;
    return png_image_write_to_file(&image, path.c_str(), 0, bitmap.bytes().data(),
                                   static_cast<png_int_32>(bitmap.stride()), nullptr) != 0;
}
