#pragma once

#include "pack/BitReader.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorna::pack {

// Canonical decode table of the 2.0 method. Short codes resolve through a direct lookup of the
// first fastBits bits; longer ones through the sixteen code limits. Both paths give exactly the
// symbols of the format's limit/start decoding, including for incomplete or over-full code sets
// (a position beyond the table decodes as the first sorted symbol).
class HuffmanTable {
public:
    static constexpr std::size_t maxSymbols = 298;
    static constexpr unsigned fastBits = 10;
    // Entries are symbol << symbolShift | code length. The length fills the low six bits, which
    // is all a 64-bit shift looks at, so a skip by an entry needs no masking on the way.
    static constexpr unsigned symbolShift = 6;
    static constexpr std::uint32_t lengthOf(std::uint32_t entry) { return entry & ((1u << symbolShift) - 1); }
    static constexpr std::uint32_t symbolOf(std::uint32_t entry) { return entry >> symbolShift; }

    // lengths: count code lengths, only the low four bits of each count. Symbols from slowFrom
    // on never get a fast entry, so a caller that sees one knows it is none of them.
    void build(const std::uint8_t* lengths, std::size_t count, std::uint32_t slowFrom = maxSymbols);

    std::uint32_t decode(BitReader& bits) const
    {
        bits.peek16();
        return decodeFilled(bits);
    }

    // Without refilling: bits must hold a whole code (see BitReader::show16).
    std::uint32_t decodeFilled(BitReader& bits) const
    {
        const std::uint32_t value = bits.show16() & 0xFFFE;
        std::uint32_t entry = fast_[value >> (16 - fastBits)];
        if (entry == 0) [[unlikely]]
            entry = decodeLong(value);
        bits.skip(lengthOf(entry));
        return symbolOf(entry);
    }

    // The entry (symbol and length) of a code of at most fastBits bits at the reader's position, or
    // 0 for a longer code; nothing is consumed.
    std::uint16_t shortCode(const BitReader& bits) const { return fast_[bits.show16() >> (16 - fastBits)]; }

private:
    std::uint32_t symbolAt(unsigned length, std::uint32_t value) const;
    // A code without a fast entry: an entry like a fast one.
    std::uint32_t decodeLong(std::uint32_t value) const;

    std::array<std::uint32_t, 16> limit_{};
    std::array<std::uint32_t, 16> start_{};
    std::array<std::uint16_t, maxSymbols> sorted_{};
    std::uint32_t size_ = 0;
    unsigned slowStart_ = fastBits + 1;                 // the shortest code length decodeLong may meet
    std::array<std::uint16_t, 1u << fastBits> fast_{};  // entries; 0 = long code
};

}  // namespace vorna::pack
