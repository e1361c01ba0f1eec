#pragma once

#include "pack/BitReader.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorna::pack {

// Canonical decode table of the 2.0 method. Short codes resolve through a direct lookup of the
// first kFastBits bits; longer ones through the sixteen code limits. Both paths give exactly the
// symbols of the format's limit/start decoding, including for incomplete or over-full code sets
// (a position beyond the table decodes as the first sorted symbol).
class HuffmanTable {
public:
    static constexpr std::size_t kMaxSymbols = 298;
    static constexpr unsigned kFastBits = 10;

    // lengths: count code lengths, only the low four bits of each count.
    void build(const std::uint8_t* lengths, std::size_t count);

    std::uint32_t decode(BitReader& bits) const
    {
        const std::uint32_t value = bits.peek16() & 0xFFFE;
        const std::uint16_t entry = fast_[value >> (16 - kFastBits)];
        if (entry != 0) {
            bits.skip(entry & 15u);
            return entry >> 4;
        }
        return decodeLong(value, bits);
    }

private:
    std::uint32_t symbolAt(unsigned length, std::uint32_t value) const;
    std::uint32_t decodeLong(std::uint32_t value, BitReader& bits) const;

    std::array<std::uint32_t, 16> limit_{};
    std::array<std::uint32_t, 16> start_{};
    std::array<std::uint16_t, kMaxSymbols> sorted_{};
    std::uint32_t size_ = 0;
    std::array<std::uint16_t, 1u << kFastBits> fast_{};  // symbol << 4 | length, 0 = long code
};

}  // namespace vorna::pack
