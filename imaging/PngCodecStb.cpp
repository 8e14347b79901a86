// The PNG codec on stb_image and stb_image_write (the Windows build, where no libpng exists). It
// decodes every picture of the project to the pixels libpng gives (tests/imaging/PngCodecTest.cpp).
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "imaging/PngCodec.h"
#include "util/Utf8Path.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace {

// The largest side accepted, the same limit the libpng codec uses.
constexpr int kMaxSide = 1 << 15;

// Alpha composed over white, as the libpng codec is asked to do (the project's pictures are opaque).
std::uint8_t overWhite(unsigned value, unsigned alpha) {
    // Adding 127 before dividing by 255 rounds to the nearest value. Alpha 255 gives the value
    // unchanged, alpha 0 gives 255, and value 0 at alpha 128 gives 32512 / 255, which is 127.
    return static_cast<std::uint8_t>((value * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

}  // namespace

std::optional<PixelBitmap> decodePng(const std::uint8_t* data, std::size_t size) {
    // stb takes the length as an int, so longer data is refused before the cast.
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    int width = 0;
    int height = 0;
    int channels = 0;
    // Four channels are always requested, so every pixel arrives as red, green, blue and alpha,
    // whatever the file holds.
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (rgba == nullptr) return std::nullopt;
    std::optional<PixelBitmap> result;
    if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide) {
        PixelBitmap bitmap(width, height);
        const stbi_uc* in = rgba;
        for (std::int32_t y = 0; y < height; ++y) {
            std::uint8_t* out = bitmap.row(y);
            for (std::int32_t x = 0; x < width; ++x, in += 4, out += 3) {
                // The channels are swapped from red, green, blue into the bitmap's blue, green,
                // red order, each composed over white.
                out[0] = overWhite(in[2], in[3]);
                out[1] = overWhite(in[1], in[3]);
                out[2] = overWhite(in[0], in[3]);
            }
        }
        result = std::move(bitmap);
    }
    // The decoded buffer is freed on both paths, including when the size was refused.
    stbi_image_free(rgba);
    return result;
}

std::optional<PixelBitmap> readPngFile(const std::string& path) {
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in) return std::nullopt;
    // Reads the whole file into memory; an empty file is then refused by decodePng.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return decodePng(bytes.data(), bytes.size());
}

bool writePngFile(const std::string& path, const PixelBitmap& bitmap) {
    if (bitmap.empty()) return false;
    std::vector<std::uint8_t> rgb(bitmap.bytes().size());
    // The bitmap's bytes are swapped into the red, green, blue order stb writes.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        rgb[i] = bitmap.bytes()[i + 2];
        rgb[i + 1] = bitmap.bytes()[i + 1];
        rgb[i + 2] = bitmap.bytes()[i];
    }
    std::string encoded;
    // stb is built without stdio, so it encodes into this string through a callback, and the file
    // is written below.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &encoded, bitmap.width(), bitmap.height(), 3, rgb.data(),
                                static_cast<int>(bitmap.stride()))) {
        return false;
    }
    std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    out.close();
    // The stream state after close tells whether the open, the write and the close all succeeded.
    return static_cast<bool>(out);
}
