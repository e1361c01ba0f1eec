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

    // Pads the last byte with zero bits and hands over the bytes.
    std::vector<std::uint8_t> finish()
    {
        if (pending_ > 0)
            write(0, 8 - pending_);
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t buffer_ = 0;
    unsigned pending_ = 0;
};

}  // namespace vorna::packtool
