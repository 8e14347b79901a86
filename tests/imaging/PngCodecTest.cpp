// The stb codec against the embedded tables, which the build decoded with the build's own codec
// (libpng on Linux): every embedded picture decodes to the same pixels, and what stb writes reads
// back exactly.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "imaging/EmbeddedResources.h"
#include "imaging/PngCodec.h"
#include "util/Utf8Path.h"

ResourceTable imagingTestResources();

namespace {

// The numbered pictures of a folder, each decoded from its file and compared with its table entry.
void expectTableMatchesFiles(const ResourceTable& table, const std::filesystem::path& folder) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string stem = utf8FromPath(entry.path().stem());
        if (entry.path().extension() != ".png" || stem.find_first_not_of("0123456789") != std::string::npos) continue;
        ++files;
        SCOPED_TRACE(utf8FromPath(entry.path()));
        const EmbeddedResource* embedded = findEmbeddedResource(table, std::stoi(stem));
        ASSERT_NE(embedded, nullptr);
        const std::optional<PixelBitmap> decoded = readPngFile(utf8FromPath(entry.path()));
        if (embedded->pixels == nullptr) {  // not a PNG: neither codec decodes it
            EXPECT_FALSE(decoded.has_value());
            continue;
        }
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width(), embedded->width);
        EXPECT_EQ(decoded->height(), embedded->height);
        ASSERT_EQ(decoded->bytes().size(), embedded->size);
        EXPECT_TRUE(std::equal(decoded->bytes().begin(), decoded->bytes().end(), embedded->pixels));
    }
    EXPECT_EQ(files, table.count);
}

TEST(PngCodecStb, DecodesEveryEmbeddedPictureToTheEmbeddedPixels) {
    expectTableMatchesFiles(wendrelResourceTable(), std::filesystem::path(WENDREL_SOURCE_DIR) / "resources");
    expectTableMatchesFiles(imagingTestResources(), std::filesystem::path(WENDREL_SOURCE_DIR) / "tests/imaging/fixtures");
}

TEST(PngCodecStb, WrittenPicturesReadBackExactly) {
    ASSERT_GT(wendrelResourceTable().count, 0u);
    const std::optional<PixelBitmap> picture = loadTableBitmap(wendrelResourceTable(), wendrelResourceTable().entries[0].id);
    ASSERT_TRUE(picture.has_value());
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "wendrel-png-codec-test.png";
    ASSERT_TRUE(writePngFile(utf8FromPath(file), *picture));
    const std::optional<PixelBitmap> read = readPngFile(utf8FromPath(file));
    std::filesystem::remove(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, *picture);
}

}  // namespace
