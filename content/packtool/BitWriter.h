#pragma once

#include <cstdint>
#include <vector>

namespace vorna::packtool {

// Most-significant-bit-first writer, the bit order of the 2.0 method.
class BitWriter {
public:
    // count <= 32
    void write(std::uint32_t value, unsigned count)
    {
        if (count == 0)
            return;
        buffer_ = buffer_ << count | (value & ((std::uint64_t(1) << count) - 1));
        pending_ += count;
        while (pending_ >= 8) {
            pending_ -= 8;
            bytes_.push_back(static_cast<std::uint8_t>(buffer_ >> pending_));
        }
    }

    // Pads the last byte with zero bits, then adds zero bytes so that exactly four bytes follow
    // the byte being read: decoders that look ahead a whole word find data there, while a
    // decoder at the end of a member needs five to look for a further table set.
    std::vector<std::uint8_t> finish()
    {
        const unsigned padding = pending_ > 0 ? 3 : 4;
        if (pending_ > 0)
            write(0, 8 - pending_);
        bytes_.insert(bytes_.end(), padding, 0);
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t buffer_ = 0;
    unsigned pending_ = 0;
};

}  // namespace vorna::packtool
