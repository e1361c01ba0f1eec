/*
 * Checks crc32 against known results for fixed inputs, then checks that passing an earlier result
 * as the second argument carries the sum on.
 */
#include "pack/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The browser build's byte-wise CRC: the published check values, and continuation in pieces.
TEST(Crc32Table, GivesTheStandardValues)
{
    EXPECT_EQ(vorna::pack::crc32({}), 0x00000000U);
    EXPECT_EQ(vorna::pack::crc32(bytesOf("123456789")), 0xCBF43926U);
    EXPECT_EQ(vorna::pack::crc32(bytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339U);
}

TEST(Crc32Table, ContinuesOverPieces)
{
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 131 is odd, so the low byte runs through all 256 values before the pattern repeats.
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    const std::uint32_t whole = vorna::pack::crc32(bytes);
    // Splits 0 and 1000 leave one piece empty, which must not change the running value.
    for (std::size_t split : {0U, 1U, 333U, 999U, 1000U}) {
        const std::span<const std::uint8_t> all(bytes);
        EXPECT_EQ(vorna::pack::crc32(all.subspan(split), vorna::pack::crc32(all.first(split))), whole) << split;
    }
}

}  // namespace
