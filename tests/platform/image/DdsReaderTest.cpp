/*
 * Feeds DDS files built by ddsFile to decodeImage and checks the format, the level sizes and the
 * bytes that come out. Good files cover channel masks, compressed blocks and mip counts that are
 * absent or too large. Bad files must fail with an error text that names the cause. Payloads often
 * come from sequence, whose rising bytes reveal data taken from the wrong offset.
 */
#include "DdsFixture.h"

#include "platform/image/ImageDecoder.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace vorna::image;
using namespace vorna::image::test;

namespace {

// Returns count bytes rising from first; they wrap to 0 after 255.
std::vector<std::uint8_t> sequence(std::size_t count, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

}  // namespace

TEST(DdsReader, ReadsArgbPixelsAsBgraAndFillsTheMissingLevels)
{
    // A8R8G8B8 is BGRA in memory: the bytes come through unchanged.
    const std::vector<std::uint8_t> pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    std::string error;
    // A mip count of 0 leaves only the top level in the file, so the 1x1 level has to be computed.
    const auto image = decodeImage(ddsFile(2, 2, 0, {}, pixels), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->format, PixelFormat::BGRA8);
    ASSERT_EQ(image->levels.size(), 2u);
    EXPECT_EQ(image->levels[0].data, pixels);
    // Each channel is the mean of the four pixels; for blue, (10 + 50 + 90 + 130) / 4 = 70.
    EXPECT_EQ(image->levels[1].data, (std::vector<std::uint8_t>{70, 80, 90, 100}));
}

TEST(DdsReader, ConvertsOtherChannelMasks)
{
    struct Case {
        const char* name;
        DdsPixelFormat format;
        std::uint32_t pixel;
        PixelFormat expectedFormat;
        std::vector<std::uint8_t> expectedBgra;
    };
    // In the A2R10G10B10 pixel, alpha is 1 of 3 and becomes 85, red is 1023 of 1023 and becomes
    // 255, and blue is 512 of 1023, which is 127.6 and rounds to 128. In the X8R8G8B8 pixel the
    // stored 0x80 is ignored and alpha becomes 0xFF.
    const std::vector<Case> cases = {
        {"A8B8G8R8", {0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0x80112233, PixelFormat::BGRA8, {0x11, 0x22, 0x33, 0x80}},
        {"X8R8G8B8", {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, 0x80112233, PixelFormat::BGRX8, {0x33, 0x22, 0x11, 0xFF}},
        {"A2R10G10B10", {0x41, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, 0x7FF00000u | 0x200u, PixelFormat::BGRA8, {128, 0, 255, 85}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> payload(4);
        std::memcpy(payload.data(), &c.pixel, 4);
        std::string error;
        const auto image = decodeImage(ddsFile(1, 1, 1, c.format, payload), error);
        ASSERT_TRUE(image) << c.name << ": " << error;
        EXPECT_EQ(image->format, c.expectedFormat) << c.name;
        ASSERT_EQ(image->levels.size(), 1u) << c.name;
        EXPECT_EQ(image->levels[0].data, c.expectedBgra) << c.name;
    }
}

TEST(DdsReader, KeepsCompressedBlocksAndTheFileMipLevels)
{
    struct Case {
        char kind;
        PixelFormat format;
        std::size_t blockBytes;
    };
    for (const Case& c : {Case{'1', PixelFormat::DXT1, 8}, Case{'3', PixelFormat::DXT3, 16}, Case{'5', PixelFormat::DXT5, 16}}) {
        // 8x4: level 0 has two blocks, levels 1 (4x2) and 2 (2x1) one each; level 3 is missing
        // from the file and stays missing for compressed data.
        const std::size_t total = (2 + 1 + 1) * c.blockBytes;
        DdsPixelFormat format;
        // Flag 0x4 says that fourCC names the format, so the default bit count and channel masks
        // do not describe the payload.
        format.flags = 0x4;
        format.fourCC = dxt(c.kind);
        std::string error;
        const auto image = decodeImage(ddsFile(8, 4, 3, format, sequence(total)), error);
        ASSERT_TRUE(image) << "DXT" << c.kind << ": " << error;
        EXPECT_EQ(image->format, c.format);
        ASSERT_EQ(image->levels.size(), 3u);
        const std::uint32_t sizes[3][2] = {{8, 4}, {4, 2}, {2, 1}};
        // Tracks the byte value that the next level must start with. For DXT1 the levels take 16,
        // 8 and 8 bytes, so they start at 0, 16 and 24.
        std::uint8_t first = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(image->levels[i].width, sizes[i][0]);
            EXPECT_EQ(image->levels[i].height, sizes[i][1]);
            const std::size_t size = (i == 0 ? 2 : 1) * c.blockBytes;
            EXPECT_EQ(image->levels[i].data, sequence(size, first)) << "level " << i;
            first = std::uint8_t(first + size);
        }
    }
}

TEST(DdsReader, ClampsAnExcessiveMipCountToTheFullChain)
{
    std::string error;
    // The 12 bytes are exactly the 2x1 level (8) and the 1x1 level (4). Believing the count of 40
    // would run past the end of the data.
    const auto image = decodeImage(ddsFile(2, 1, 40, {}, sequence(12)), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->levels.size(), 2u);
    EXPECT_EQ(image->levels[1].width, 1u);
}

TEST(DdsReader, RefusesBrokenAndUnsupportedFilesWithAReason)
{
    DdsPixelFormat dxt5;
    dxt5.flags = 0x4;
    dxt5.fourCC = dxt('5');
    DdsPixelFormat dx10 = dxt5;
    dx10.fourCC = 'D' | 'X' << 8 | '1' << 16 | '0' << 24;
    DdsPixelFormat rgb16;
    rgb16.bitCount = 16;
    auto badHeaderSize = ddsFile(4, 4, 1, {}, sequence(64));
    // Byte 4 is the low byte of the header size, just after the "DDS " signature, so the size
    // reads 100 instead of 124.
    badHeaderSize[4] = 100;
    auto cube = ddsFile(4, 4, 1, {}, sequence(64));
    // Offset 108 in the header is word 27, the second capabilities word; the two bytes set it to
    // 0x0200, the cube map flag.
    cube[4 + 108] = 0x00;
    cube[4 + 109] = 0x02;
    const auto complete = ddsFile(4, 4, 1, {}, sequence(64));

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    // Each file has one fault. The 16-bit case carries the full 4 * 4 * 2 = 32 bytes, so it cannot
    // fail as truncated. In the huge case, 2^30 * 2^30 pixels would wrap to 0 in 32-bit
    // arithmetic, so the sides have to be checked before a byte count is relied on.
    const std::vector<Case> cases = {
        {"header cut short", std::vector<std::uint8_t>(complete.begin(), complete.begin() + 60), "truncated"},
        {"level 0 cut short", std::vector<std::uint8_t>(complete.begin(), complete.end() - 1), "truncated in mip level 0"},
        {"mip level missing", ddsFile(4, 4, 3, dxt5, sequence(16 + 16)), "truncated in mip level 2"},
        {"zero width", ddsFile(0, 4, 1, {}, {}), "outside"},
        {"huge size", ddsFile(0x40000000, 0x40000000, 1, {}, {}), "outside"},
        {"wrong header size", badHeaderSize, "header size"},
        {"cube map", cube, "cube"},
        {"DX10 extension", ddsFile(4, 4, 1, dx10, sequence(64)), "\"DX10\" is not supported"},
        {"16-bit RGB", ddsFile(4, 4, 1, rgb16, sequence(32)), "16 bits"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeImage(c.file, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(DdsReader, EveryTruncationFailsCleanly)
{
    DdsPixelFormat dxt1;
    dxt1.flags = 0x4;
    dxt1.fourCC = dxt('1');
    for (const auto& file : {ddsFile(4, 4, 3, {}, sequence(64 + 16 + 4)), ddsFile(8, 8, 4, dxt1, sequence(4 * 8 + 3 * 8))}) {
        std::string error;
        // The whole file has to decode first; otherwise the failures below would say nothing about
        // the cuts.
        ASSERT_TRUE(decodeImage(file, error)) << error;
        // The lengths run from an empty file to one byte short of the full one, so they include
        // cuts exactly between two mip levels.
        for (std::size_t length = 0; length < file.size(); ++length) {
            EXPECT_FALSE(decodeImage(std::span(file).first(length), error)) << "cut at " << length;
            EXPECT_FALSE(error.empty());
        }
    }
}
