#include "pack/Crc32.h"

#include <array>

namespace vorna::pack {

namespace {

// The reflected CRC-32 polynomial, one byte at a time through a table of its 256 remainders.
constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> table = makeTable();

}  // namespace

// Where libdeflate is not available (the browser build). The pack checks a few megabytes once
// at start, so the byte-wise loop costs little there.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous)
{
    std::uint32_t c = ~previous;
    for (const std::uint8_t byte : bytes) {
        c = table[(c ^ byte) & 0xFFU] ^ (c >> 8);
    }
    return ~c;
}

}  // namespace vorna::pack
