#pragma once

#include "BitWriter.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vorna::packtool {

// How one table set of the 2.0 method goes into the stream: its code lengths, run-length coded
// with the 19-symbol bit-length code, either plain or as changes to the previous set's lengths.
class TableSetPlan {
public:
    // previous: the lengths of the last set when the decoder would still hold them for exactly
    // these positions, else empty (the plain form is then the only choice).
    TableSetPlan(std::span<const std::uint8_t> lengths, std::span<const std::uint8_t> previous);

    std::uint64_t bits() const { return bits_; }

    // Writes the set after its mode bits: audio with channels, or LZ when channels is 0.
    void write(BitWriter& out, unsigned channels) const;

private:
    struct Item {
        std::uint8_t symbol;
        std::uint8_t extraBits;
        std::uint8_t extra;
    };
    struct Form {
        std::vector<Item> items;
        std::vector<std::uint8_t> codeLengths;
        std::vector<std::uint32_t> codes;
        std::uint64_t bits = 0;
    };
    static Form plan(std::span<const std::uint8_t> lengths, std::span<const std::uint8_t> previous);

    Form form_;
    bool keepPrevious_ = false;
    std::uint64_t bits_ = 0;
};

}  // namespace vorna::packtool
