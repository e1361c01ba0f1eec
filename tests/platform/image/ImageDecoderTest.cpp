/*
 * Encodes small pictures to PNG or JPEG in memory with stb_image_write and runs them through
 * decodeImage. The pixels go in as RGB, RGBA or grey and must come back in BGRA byte order, with
 * the format telling whether the file had alpha. Several tests also check the mip chain that
 * decoding adds. The last one gives input that is unknown or damaged and looks for the cause in
 * the error text.
 */
#include "platform/image/ImageDecoder.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorna::image;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Output callback for stb_image_write, which may deliver a file in several pieces, so each piece
// is appended. The context pointer must be the Bytes that collects the file.
void appendTo(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

Bytes encodePng(int width, int height, int channels, const Bytes& pixels)
{
    Bytes file;
    // The last argument is the row stride in bytes; the rows are packed without padding, so pixels
    // must hold width * channels * height bytes.
    EXPECT_TRUE(stbi_write_png_to_func(appendTo, &file, width, height, channels, pixels.data(), width * channels));
    return file;
}

Bytes encodeJpeg(int width, int height, const Bytes& rgb)
{
    Bytes file;
    // Quality 100 keeps the loss small enough for the narrow tolerance used on the decoded colour.
    EXPECT_TRUE(stbi_write_jpg_to_func(appendTo, &file, width, height, 3, rgb.data(), 100));
    return file;
}

}  // namespace

TEST(ImageDecoder, PngKeepsAlphaOnlyWhenTheFileHasIt)
{
    struct Case {
        const char* name;
        int channels;
        Bytes pixels;  // one pixel in the file's channel order
        PixelFormat format;
        Bytes bgra;
    };
    // Red and blue trade places between the pixels and bgra columns. Grey is copied into all three
    // colours, and a file without alpha yields 255 there.
    const std::vector<Case> cases = {
        {"RGBA", 4, {200, 100, 50, 25}, PixelFormat::BGRA8, {50, 100, 200, 25}},
        {"RGB", 3, {200, 100, 50}, PixelFormat::BGRX8, {50, 100, 200, 255}},
        {"grey", 1, {77}, PixelFormat::BGRX8, {77, 77, 77, 255}},
        {"grey and alpha", 2, {77, 9}, PixelFormat::BGRA8, {77, 77, 77, 9}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto image = decodeImage(encodePng(1, 1, c.channels, c.pixels), error);
        ASSERT_TRUE(image) << c.name << ": " << error;
        EXPECT_EQ(image->format, c.format) << c.name;
        ASSERT_EQ(image->levels.size(), 1u) << c.name;
        EXPECT_EQ(image->levels[0].data, c.bgra) << c.name;
    }
}

TEST(ImageDecoder, PngGetsAFullBoxFilteredMipChainWithRowsFromTheTop)
{
    // 4x2 RGBA: the top row red, the bottom row blue, alpha rising to the right.
    Bytes pixels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The columns get alpha 0, 80, 160 and 240.
            const std::uint8_t a = std::uint8_t(x * 80);
            pixels.insert(pixels.end(), {std::uint8_t(y == 0 ? 255 : 0), 0, std::uint8_t(y == 0 ? 0 : 255), a});
        }
    }
    std::string error;
    const auto image = decodeImage(encodePng(4, 2, 4, pixels), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->levels.size(), 3u);
    // Byte 2 of a BGRA texel is red.
    EXPECT_EQ(image->levels[0].data[2], 255) << "first texel is the top-left one (red)";
    EXPECT_EQ(image->levels[0].data[4 * 4 + 0], 255) << "row 1 is the bottom row (blue)";
    EXPECT_EQ(image->levels[1].width, 2u);
    EXPECT_EQ(image->levels[1].height, 1u);
    // Each texel of level 1 is the mean of a 2x2 block: (0+80)/2 = 40 and (160+240)/2 = 200.
    EXPECT_EQ(image->levels[1].data, (Bytes{128, 0, 128, 40, 128, 0, 128, 200}));
    // The last level averages the two texels before it: alpha (40 + 200) / 2 = 120. The 128 in
    // blue and red comes from 255 / 2 = 127.5 rounded up.
    EXPECT_EQ(image->levels[2].data, (Bytes{128, 0, 128, 120}));
}

TEST(ImageDecoder, JpegDecodesToOpaqueBgrxWithMips)
{
    const Bytes rgb(8 * 8 * 3, 0);
    Bytes orange = rgb;
    for (std::size_t p = 0; p < orange.size(); p += 3) {
        orange[p] = 240;
        orange[p + 1] = 120;
        orange[p + 2] = 16;
    }
    std::string error;
    const auto image = decodeImage(encodeJpeg(8, 8, orange), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->format, PixelFormat::BGRX8);
    // An 8x8 picture has the sizes 8, 4, 2 and 1.
    ASSERT_EQ(image->levels.size(), 4u);
    const auto& texel = image->levels[3].data;
    // The 1x1 level averages the whole picture, which evens out small JPEG errors; the order is
    // blue, green, red.
    EXPECT_NEAR(texel[0], 16, 3);
    EXPECT_NEAR(texel[1], 120, 3);
    EXPECT_NEAR(texel[2], 240, 3);
    EXPECT_EQ(texel[3], 255);
}

TEST(ImageDecoder, KeepsSizesThatAreNotPowersOfTwo)
{
    std::string error;
    const auto image = decodeImage(encodePng(5, 3, 3, Bytes(5 * 3 * 3, 9)), error);
    ASSERT_TRUE(image) << error;
    // Each side is halved and rounded down but never below 1, so 5x3 gives 2x1 and then 1x1.
    const std::uint32_t expected[][2] = {{5, 3}, {2, 1}, {1, 1}};
    ASSERT_EQ(image->levels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(image->levels[i].width, expected[i][0]);
        EXPECT_EQ(image->levels[i].height, expected[i][1]);
    }
}

TEST(ImageDecoder, RefusesUnknownAndDamagedFiles)
{
    Bytes png = encodePng(16, 16, 3, Bytes(16 * 16 * 3, 1));
    // Half of the file keeps the PNG signature, so the picture is recognised and fails later,
    // while its data is read.
    png.resize(png.size() / 2);
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The first two inputs match no known signature. The other two do, so their errors must name
    // the format that failed.
    const std::vector<Case> cases = {
        {"empty", {}, "unrecognised"},
        {"BMP", {'B', 'M', 0, 0}, "unrecognised"},
        {"truncated PNG", png, "PNG"},
        {"JPEG signature only", {0xFF, 0xD8, 0xFF, 0xE0}, "JPEG"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeImage(c.file, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}
