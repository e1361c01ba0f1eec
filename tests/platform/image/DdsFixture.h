/*
 * Assembles a DDS file in memory from a size, a pixel format and raw payload bytes. Nothing is
 * checked against the payload, so tests can describe broken files as easily as good ones.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Builds DDS files byte by byte for the tests.

namespace vorna::image::test {

struct DdsPixelFormat {
    std::uint32_t flags = 0x41;  // RGB with alpha
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 32;
    std::uint32_t red = 0x00FF0000, green = 0x0000FF00, blue = 0x000000FF, alpha = 0xFF000000;
};

// Packs the four characters with 'D' in the lowest byte, so dxt('1') is 0x31545844 and reads
// "DXT1" in a little-endian file.
inline constexpr std::uint32_t dxt(char n)
{
    return 'D' | 'X' << 8 | 'T' << 16 | std::uint32_t(std::uint8_t(n)) << 24;
}

inline std::vector<std::uint8_t> ddsFile(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount,
                                         const DdsPixelFormat& format, const std::vector<std::uint8_t>& payload)
{
    // The 31 words make the 124 bytes stored in word 0. Word i lies at file offset 4 + 4 * i and
    // the payload starts at 128; words not set below stay zero.
    std::uint32_t header[31] = {};
    header[0] = 124;
    header[1] = 0x1007 | (mipCount > 0 ? 0x20000u : 0u);
    header[2] = height;
    header[3] = width;
    header[6] = mipCount;
    header[18] = 32;
    header[19] = format.flags;
    header[20] = format.fourCC;
    header[21] = format.bitCount;
    header[22] = format.red;
    header[23] = format.green;
    header[24] = format.blue;
    header[25] = format.alpha;
    header[26] = 0x1000;
    std::vector<std::uint8_t> file(4 + sizeof header + payload.size());
    std::memcpy(file.data(), "DDS ", 4);
    std::memcpy(file.data() + 4, header, sizeof header);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!payload.empty()) {
        std::memcpy(file.data() + 4 + sizeof header, payload.data(), payload.size());
    }
    return file;
}

}  // namespace vorna::image::test
