/*
 * Follows DXT blocks and whole images from bytes to texels. The DxtDecoder tests check decodeDxt
 * on the CPU against values worked out by hand. The DeviceFixture tests then turn an Image into a
 * texture, draw it and read pixels of the back buffer, one of them using decodeDxt as its
 * reference. They also cover which mip levels a texture ends up with and which images are refused.
 */
#include "DeviceFixture.h"

#include "platform/gfx/DxtDecoder.h"
#include "platform/image/Image.h"

using namespace vorna;
using namespace vorna::gfx;

namespace {

// One DXT1 block: colour 0 pure red, colour 1 pure blue (565), rows using indices 0, 1, 2, 3.
const std::vector<std::uint8_t> dxt1Block = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};

}  // namespace

TEST(DxtDecoder, FourColourBlockInterpolatesThirds)
{
    const std::vector<std::uint8_t> bgra = decodeDxt(Format::Dxt1, dxt1Block.data(), 4, 4);
    ASSERT_EQ(bgra.size(), 64u);
    // A texel starts at byte (y * 4 + x) * 4, so texel (2, 1) is bytes 24 to 27. The bytes are
    // widened to int so that a mismatch prints as numbers.
    auto texel = [&](int x, int y) { return std::vector<int>(bgra.begin() + (y * 4 + x) * 4, bgra.begin() + (y * 4 + x) * 4 + 4); };
    EXPECT_EQ(texel(1, 0), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(texel(2, 1), (std::vector<int>{255, 0, 0, 255}));
    // Index 2 is two thirds of colour 0 and one third of colour 1: red 255 * 2 / 3 = 170, blue 255
    // / 3 = 85. Index 3 swaps the shares.
    EXPECT_EQ(texel(3, 2), (std::vector<int>{85, 0, 170, 255}));
    EXPECT_EQ(texel(0, 3), (std::vector<int>{170, 0, 85, 255}));
}

TEST(DxtDecoder, ThreeColourBlockHasTransparentBlackAndDxt5AlphaRamp)
{
    // Colour 0 not above colour 1: index 3 is transparent black.
    const std::uint8_t block[8] = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<std::uint8_t> bgra = decodeDxt(Format::Dxt1, block, 4, 4);
    EXPECT_EQ(std::vector<int>(bgra.begin(), bgra.begin() + 4), (std::vector<int>{0, 0, 0, 0}));

    // DXT5: alpha 255 and 0 with every texel on index 1 (alpha 0), colour block all red.
    const std::uint8_t block5[16] = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    // The alpha bytes 0x49, 0x92, 0x24 read little-endian as 0x249249, which is the three-bit
    // index 001 eight times over; two such groups cover the 16 texels.
    const std::vector<std::uint8_t> bgra5 = decodeDxt(Format::Dxt5, block5, 4, 4);
    EXPECT_EQ(bgra5[2], 255);
    EXPECT_EQ(bgra5[3], 0);
}

TEST_F(DeviceFixture, Dxt1ImageBecomesATextureThatSamplesItsBlock)
{
    image::Image picture;
    picture.format = image::PixelFormat::DXT1;
    picture.levels.push_back({4, 4, dxt1Block});
    const TexturePtr texture = device->createTexture(picture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->format(), Format::Dxt1);
    // Compressed data gets no generated levels, so the one level of the picture stays alone.
    EXPECT_EQ(texture->levelCount(), 1u);

    drawTextured(texture);
    // Texel rows are 8 pixels high; compare against the decoder (within rounding of the
    // driver's interpolation).
    const std::vector<std::uint8_t> expected = decodeDxt(Format::Dxt1, dxt1Block.data(), 4, 4);
    for (std::uint32_t row = 0; row < 4; ++row) {
        // Pixel x = 12 is the middle of texel column 1, and y = 4, 12, 20, 28 are the middles of
        // the four rows, away from the texel edges.
        const Rgba actual = backBufferPixel(12, row * 8 + 4);
        const std::uint8_t* bgra = &expected[(row * 4 + 1) * 4];
        EXPECT_NEAR(actual.r, bgra[2], 2) << "row " << row;
        EXPECT_NEAR(actual.b, bgra[0], 2) << "row " << row;
    }
}

TEST_F(DeviceFixture, ImageMipLevelsAreKeptAndChosenBySamplerState)
{
    image::Image picture;
    picture.format = image::PixelFormat::BGRX8;
    picture.levels.push_back({2, 2, std::vector<std::uint8_t>(16, 0)});       // black, alpha byte 0
    picture.levels.push_back({1, 1, std::vector<std::uint8_t>{0, 255, 0, 0}});  // green
    const TexturePtr texture = device->createTexture(picture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->levelCount(), 2u);

    device->setSamplerState(0, SamplerState::MipFilter, TextureFilter::Point);
    // Level 1 becomes the most detailed level allowed, so a green pixel proves that the second
    // level was kept and sampled, and black would mean level 0.
    device->setSamplerState(0, SamplerState::MaxMipLevel, 1);
    drawTextured(texture);
    // X8R8G8B8 reads alpha as one whatever the byte holds.
    EXPECT_EQ(backBufferPixel(16, 16), (Rgba{0, 255, 0, 255}));
}

TEST_F(DeviceFixture, SingleLevelImageGetsAFullChainAndBadImagesAreRefused)
{
    image::Image picture;
    picture.format = image::PixelFormat::BGRA8;
    picture.levels.push_back({4, 2, std::vector<std::uint8_t>(32, 200)});
    const TexturePtr texture = device->createTexture(picture);
    ASSERT_TRUE(texture);
    // The sizes run 4x2, 2x1, 1x1.
    EXPECT_EQ(texture->levelCount(), 3u);

    // A 4x2 BGRA8 level needs 32 bytes, so 8 bytes no longer match its size.
    picture.levels.front().data.resize(8);
    EXPECT_FALSE(device->createTexture(picture));
    EXPECT_FALSE(device->createTexture(image::Image{}));
}
