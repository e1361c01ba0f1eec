/*
 * Writes RGBA pixels to a PNG file and decodes them again to show that nothing is lost, then
 * checks that a failed write names its path.
 */
#include "platform/image/ImageDecoder.h"
#include "platform/image/PngWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace vorna::image;

TEST(PngWriter, WrittenPictureDecodesToTheSamePixels)
{
    // Six pixels with differing channels and alpha values, so swapped channels or a dropped alpha
    // would show.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const auto path = std::filesystem::path(testing::TempDir()) / "png_writer_test.png";
    std::string error;
    ASSERT_TRUE(writePng(path, 3, 2, rgba.data(), error)) << error;

    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    // The bytes are already in memory, and removing the file now keeps a failed check below from
    // leaving it behind.
    std::filesystem::remove(path);
    const auto image = decodeImage(bytes, error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width(), 3u);
    ASSERT_EQ(image->height(), 2u);
    for (std::size_t p = 0; p < rgba.size(); p += 4) {
        const auto* bgra = &image->levels[0].data[p];
        // The decoder returns BGRA, so bytes 2 and 0 are swapped back before comparing with the
        // RGBA input.
        EXPECT_EQ((std::vector<int>{bgra[2], bgra[1], bgra[0], bgra[3]}),
                  (std::vector<int>{rgba[p], rgba[p + 1], rgba[p + 2], rgba[p + 3]}))
            << "pixel " << p / 4;
    }
}

TEST(PngWriter, UnwritablePathIsReportedWithThePath)
{
    const std::uint8_t pixel[4] = {};
    std::string error;
    // The parent folder does not exist, so the file cannot be opened.
    EXPECT_FALSE(writePng("/nonexistent-folder/shot.png", 1, 1, pixel, error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}
