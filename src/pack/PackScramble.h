#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace vorna::pack {

// Key bytes of the three XOR passes. The program and the pack tool both include this header, so
// the two can never disagree.
inline constexpr std::uint8_t scrambleKey1 = 0x5A;
inline constexpr std::uint8_t scrambleKey2 = 0xC3;
inline constexpr std::uint8_t scrambleKey3 = 0x37;
inline constexpr std::uint8_t scrambleKey4 = 0x9E;

// Every pass is an XOR, so the same call scrambles a plain archive and un-scrambles a pack.
// afterPass runs once after each of the three passes (the loading ring moves with it).
inline void scramble(std::span<std::uint8_t> bytes, const std::function<void()>& afterPass = {})
{
    const std::size_t n = bytes.size();
    for (std::size_t k = 0; 4 * k + 3 <= n; ++k) {
        bytes[4 * k + 1] ^= scrambleKey1;
        if (4 * k + 3 < n)
            bytes[4 * k + 3] ^= scrambleKey2;
    }
    if (afterPass)
        afterPass();
    // Overlapping pairs: byte 0 sees K3, the last byte K4, every byte between both.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        bytes[i] ^= scrambleKey3;
        bytes[i + 1] ^= scrambleKey4;
    }
    if (afterPass)
        afterPass();
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] ^= static_cast<std::uint8_t>(i);
    if (afterPass)
        afterPass();
}

}  // namespace vorna::pack
