#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vorna::pack {

// Most-significant-bit-first reader over one member's packed bytes. Reading past the end yields
// zero bits and marks the reader as overrun, so a truncated or hostile stream can never make the
// decoder touch memory outside the member.
//
// Hot loops call fill() once and then read up to filledBits bits with show() and skip(), which
// never check anything; the other readers use peek16(), which refills when needed.
class BitReader {
public:
    static constexpr unsigned filledBits = 56;

    explicit BitReader(std::span<const std::uint8_t> data) : data_(data.data()), size_(data.size()) { }

    // Buffers at least filledBits bits. False once the reader has overrun; that is only possible
    // within the last eight bytes, so the common path checks nothing.
    bool fill()
    {
        if (position_ + 8 <= size_) {
            // Loads eight bytes at once; the bits beyond count_ are the true following bits, so
            // OR-ing them again on the next fill changes nothing.
            std::uint64_t word;
            std::memcpy(&word, data_ + position_, 8);
            word = __builtin_bswap64(word);
            buffer_ |= word >> count_;
            const unsigned taken = (63 - count_) >> 3;
            position_ += taken;
            count_ += taken * 8;
            return true;
        }
        while (count_ <= 56) {
            const std::uint64_t byte = position_ < size_ ? data_[position_] : 0;
            buffer_ |= byte << (56 - count_);
            ++position_;
            count_ += 8;
        }
        return !overrun();
    }

    // The next 16 bits, left-aligned as the format's bit fields expect; only after fill() and
    // while no more than filledBits - 16 bits were skipped since.
    std::uint32_t show16() const { return static_cast<std::uint32_t>(buffer_ >> 48); }

    // The next 16 bits, refilling first when fewer are buffered.
    std::uint32_t peek16()
    {
        if (count_ < 16)
            fill();
        return show16();
    }

    // n <= 16, and only bits that were buffered.
    void skip(unsigned n)
    {
        buffer_ <<= n;
        count_ -= n;
    }

    // The next n (0..16) bits as a number; same conditions as show16().
    std::uint32_t take(unsigned n)
    {
        // Two shifts, so that n = 0 gives 0 without a branch or a 64-bit shift.
        const auto value = static_cast<std::uint32_t>((buffer_ >> 1) >> (63 - n));
        skip(n);
        return value;
    }

    std::uint64_t consumedBits() const { return position_ * 8 - count_; }
    std::size_t consumedBytes() const { return static_cast<std::size_t>(consumedBits() / 8); }
    std::size_t size() const { return size_; }
    bool overrun() const { return consumedBits() > std::uint64_t(size_) * 8; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;  // next byte to load; runs past size_ once zeros are fed
    std::uint64_t buffer_ = 0;
    unsigned count_ = 0;
};

}  // namespace vorna::pack
