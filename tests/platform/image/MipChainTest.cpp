/*
 * Checks the arithmetic behind mip chains: the number of levels, the averages for even and odd
 * sizes, and the rebuilding of lower levels from level 0. greyLevel builds a level from one value
 * per pixel and blueChannel reads one value per pixel back, so the expected numbers stay short.
 */
#include "platform/image/MipChain.h"

#include <gtest/gtest.h>

using namespace vorna::image;

namespace {

// Writes each value into all four bytes of a pixel, alpha included. The values go row by row and
// must number width * height.
MipLevel greyLevel(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> values)
{
    MipLevel level{width, height, {}};
    for (std::uint8_t v : values) {
        level.data.insert(level.data.end(), {v, v, v, v});
    }
    return level;
}

std::vector<std::uint8_t> blueChannel(const MipLevel& level)
{
    std::vector<std::uint8_t> values;
    for (std::size_t p = 0; p < level.data.size(); p += 4) {
        values.push_back(level.data[p]);
    }
    return values;
}

}  // namespace

TEST(MipChain, FullChainLengthFollowsTheLongerSide)
{
    // Each row is width, height and expected count. The longer side is halved, rounding down,
    // until it is 1: 7, 3, 1 makes three levels.
    const std::uint32_t cases[][3] = {{1, 1, 1}, {2, 1, 2}, {1024, 1024, 11}, {256, 4, 9}, {5, 3, 3}, {1, 7, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(fullMipCount(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
    }
}

TEST(MipChain, BoxFilterAveragesBlocksAndSpreadsOddRowsByCoverage)
{
    // Even size: plain 2x2 means (rounded to nearest).
    const MipLevel even = greyLevel(4, 2, {0, 10, 100, 201, 2, 12, 100, 200});
    // The first block is (0 + 10 + 2 + 12) / 4 = 6, the second 601 / 4 = 150.25, which rounds to
    // 150.
    EXPECT_EQ(blueChannel(boxFilter(even, 2, 1, PixelFormat::BGRA8)), (std::vector<std::uint8_t>{6, 150}));

    // Width 3 to 1: each source column covers a third.
    const MipLevel odd = greyLevel(3, 1, {0, 30, 90});
    EXPECT_EQ(blueChannel(boxFilter(odd, 1, 1, PixelFormat::BGRA8)), (std::vector<std::uint8_t>{40}));

    // Width 5 to 2: the middle column is shared half and half.
    const MipLevel five = greyLevel(5, 1, {0, 0, 100, 200, 200});
    // Each result covers 2.5 columns: (0 + 0 + 50) / 2.5 = 20 and (50 + 200 + 200) / 2.5 = 180.
    EXPECT_EQ(blueChannel(boxFilter(five, 2, 1, PixelFormat::BGRA8)), (std::vector<std::uint8_t>{20, 180}));
}

TEST(MipChain, RefilteringRebuildsLowerLevelsFromTheNewTopLevel)
{
    // As after writing fresh noise into level 0 of a BGRX8 texture.
    Image image;
    image.format = PixelFormat::BGRX8;
    image.levels = {greyLevel(2, 2, {1, 1, 1, 1}), greyLevel(1, 1, {1})};
    image.levels[0] = greyLevel(2, 2, {0, 100, 200, 254});
    std::string error;
    ASSERT_TRUE(filterMipLevels(image, error)) << error;
    ASSERT_EQ(image.levels.size(), 2u);
    // The mean is 554 / 4 = 138.5, rounded up to 139. Alpha is 255 rather than 139 because BGRX8
    // has no alpha.
    EXPECT_EQ(image.levels[1].data, (std::vector<std::uint8_t>{139, 139, 139, 255}));
    EXPECT_EQ(image.levels[0].data[15], 254) << "level 0 stays as written";
}

TEST(MipChain, CompressedImagesCannotBeFiltered)
{
    Image image;
    image.format = PixelFormat::DXT1;
    // Eight bytes are exactly one DXT1 block, so the size is right and only the format can be
    // refused.
    image.levels = {MipLevel{4, 4, std::vector<std::uint8_t>(8)}};
    std::string error;
    EXPECT_FALSE(completeMipChain(image, error));
    EXPECT_NE(error.find("8-bit"), std::string::npos) << error;
    EXPECT_EQ(image.levels.size(), 1u);
}
