// Canonical codes worked out by hand: the decoder tests build their streams with uniform code
// lengths, and our own encoder shares the decoder's idea of the canonical order.
#include "pack/BitReader.h"
#include "pack/HuffmanTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using vorna::pack::BitReader;
using vorna::pack::HuffmanTable;

namespace {

// "0110..." as bytes, most significant bit first, padded with zeros.
std::vector<std::uint8_t> bitsOf(const std::string& text)
{
    std::vector<std::uint8_t> bytes((text.size() + 7) / 8 + 8, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '1') {
            bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (0x80u >> (i % 8)));
        }
    }
    return bytes;
}

}  // namespace

TEST(HuffmanTable, ShorterCodesComeFirstAndEqualLengthsGoBySymbol)
{
    // Lengths 2, 1, 3, unused, 4, 4. The canonical order numbers codes by length, then by symbol:
    // symbol 1 = 0, symbol 0 = 10, symbol 2 = 110, symbol 4 = 1110, symbol 5 = 1111.
    const std::uint8_t lengths[] = {2, 1, 3, 0, 4, 4};
    HuffmanTable table;
    table.build(lengths, std::size(lengths));
    const std::vector<std::uint8_t> bytes = bitsOf(
        "1111"
        "0"
        "110"
        "10"
        "1110"
        "0");
    BitReader bits(bytes);
    for (std::uint32_t expected : {5u, 1u, 2u, 0u, 4u, 1u}) {
        EXPECT_EQ(table.decode(bits), expected);
    }
    EXPECT_EQ(bits.consumedBits(), 15u);
}

TEST(HuffmanTable, CodesLongerThanTheDirectLookupDecodeByTheirLimits)
{
    // Symbol k < 11 has length k + 1 (k ones, then a zero); symbols 11 and 12 have length 12. The
    // lengths fill the code space exactly: 1 - 2^-10 + 2^-11 + 2 x 2^-12 = 1. So symbol 10 is
    // 1111111111 0, symbol 11 is 11111111111 0 and symbol 12 is twelve ones.
    const std::uint8_t lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12};
    HuffmanTable table;
    table.build(lengths, std::size(lengths));
    const std::vector<std::uint8_t> bytes = bitsOf(
        "111111111111"
        "0"
        "11111111110"
        "1110"
        "111111111110"
        "1111111110");
    BitReader bits(bytes);
    for (std::uint32_t expected : {12u, 0u, 10u, 3u, 11u, 9u}) {
        EXPECT_EQ(table.decode(bits), expected);
    }
    EXPECT_EQ(bits.consumedBits(), 12u + 1u + 11u + 4u + 12u + 10u);
}
