#include "pack/HuffmanTable.h"

#include <algorithm>

namespace vorna::pack {

void HuffmanTable::build(const std::uint8_t* lengths, std::size_t count, std::uint32_t slowFrom)
{
    size_ = static_cast<std::uint32_t>(std::min(count, maxSymbols));
    std::array<std::uint32_t, 16> counts{};
    for (std::uint32_t i = 0; i < size_; ++i)
        ++counts[lengths[i] & 15u];
    counts[0] = 0;

    limit_[0] = 0;
    start_[0] = 0;
    std::uint64_t n = 0;
    for (unsigned i = 1; i < 16; ++i) {
        n = 2 * (n + counts[i]);
        limit_[i] = static_cast<std::uint32_t>(std::min<std::uint64_t>(n << (15 - i), 0xFFFF));
        start_[i] = start_[i - 1] + counts[i - 1];
    }

    sorted_.fill(0);
    std::array<std::uint32_t, 16> next = start_;
    for (std::uint32_t symbol = 0; symbol < size_; ++symbol) {
        const unsigned length = lengths[symbol] & 15u;
        if (length != 0)
            sorted_[next[length]++] = static_cast<std::uint16_t>(symbol);
    }

    // A prefix of fastBits bits settles every code of that length or shorter: each limit of
    // such a length is a multiple of 2^(16 - length) or the 0xFFFF cap. The prefixes below
    // limit[length] and not below limit[length - 1] decode with that length.
    constexpr unsigned shift = 16 - fastBits;
    std::uint32_t prefix = 0;
    slowStart_ = fastBits + 1;
    for (unsigned length = 1; length <= fastBits; ++length) {
        const std::uint32_t end = (limit_[length] + (1u << shift) - 1) >> shift;
        for (; prefix < end; ++prefix) {
            const std::uint32_t symbol = symbolAt(length, prefix << shift);
            fast_[prefix] = static_cast<std::uint16_t>(symbol < slowFrom ? symbol << symbolShift | length : 0);
            if (symbol >= slowFrom)
                slowStart_ = 1;
        }
    }
    for (; prefix < fast_.size(); ++prefix)
        fast_[prefix] = 0;
}

std::uint32_t HuffmanTable::symbolAt(unsigned length, std::uint32_t value) const
{
    const std::uint32_t index = start_[length] + ((value - limit_[length - 1]) >> (16 - length));
    return index < size_ ? sorted_[index] : sorted_[0];
}

std::uint32_t HuffmanTable::decodeLong(std::uint32_t value) const
{
    unsigned length = slowStart_;
    while (length < 15 && value >= limit_[length])
        ++length;
    return symbolAt(length, value) << symbolShift | length;
}

}  // namespace vorna::pack
