#include "pack/ArchiveDecoder.h"

#include "pack/Rar20Format.h"

#include <algorithm>
#include <cstring>

namespace vorna::pack {

using namespace rar20;

namespace {

// Matches are at most 260 bytes, so flushing this close to the unflushed data keeps every
// pending byte from being overwritten.
constexpr std::uint32_t kFlushDistance = 270;

}  // namespace

// The window is cleared at the start of every fresh member, not here.
ArchiveDecoder::ArchiveDecoder() : window_(new std::uint8_t[kWindowSize]) {}

void ArchiveDecoder::reset()
{
    audio_.reset();
    recentDistances_ = {};
    recentIndex_ = 0;
    currentChannel_ = 0;
    lastDistance_ = 0;
    lastLength_ = 0;
    std::memset(window_.get(), 0, kWindowSize);
    previousLengths_.fill(0);
    unpackPos_ = 0;
    flushedPos_ = 0;
    windowFull_ = false;
}

ArchiveDecoder::Status ArchiveDecoder::unpackMember(std::span<const std::uint8_t> packed, std::uint32_t unpackedSize,
                                                    bool continuation, std::vector<std::uint8_t>* output)
{
    BitReader bits(packed);
    output_ = output;
    outputLimit_ = output ? output->size() + unpackedSize : 0;
    if (!continuation) {
        reset();
        // An empty member may come without any packed data at all.
        if (!readTables(bits) && unpackedSize > 0)
            return Status::InputExhausted;
    }
    if (unpackedSize == 0)
        return Status::Complete;

    std::int64_t remaining = unpackedSize;
    while (remaining > 0) {
        const std::uint32_t room = roomBeforeFlush();
        if (room == 0) {
            flush();
            continue;
        }
        const auto budget = static_cast<std::uint32_t>(std::min<std::int64_t>(room, remaining));
        RunEnd end = RunEnd::Budget;
        remaining -= audioMode_ ? audioRun(bits, budget, end) : lzRun(bits, budget, end);
        if (end == RunEnd::Overrun || (end == RunEnd::NewTables && !readTables(bits)))
            break;
    }

    if (bits.overrun()) {
        flush();
        return Status::InputExhausted;
    }
    readLastTables(bits);
    flush();
    return Status::Complete;
}

// Bytes that may be decoded before the window must be flushed. Every symbol writes at most 260
// bytes, so starting symbols only while below this keeps unflushed bytes from being overwritten.
std::uint32_t ArchiveDecoder::roomBeforeFlush() const
{
    const std::uint32_t gap = (flushedPos_ - unpackPos_) & kWindowMask;
    const std::uint32_t free = gap == 0 ? kWindowSize : gap;
    return free > kFlushDistance ? free - kFlushDistance : 0;
}

// The hot loops work on local copies of the position and the bit reader: stores into the byte
// window would otherwise force every member to be reloaded after each byte.
std::uint32_t ArchiveDecoder::audioRun(BitReader& input, std::uint32_t budget, RunEnd& end)
{
    BitReader bits = input;
    std::uint8_t* const window = window_.get();
    std::uint32_t pos = unpackPos_;
    unsigned channel = currentChannel_;
    AudioPredictor audio = audio_;
    std::uint32_t produced = 0;
    while (produced < budget) {
        if (bits.overrun()) {
            end = RunEnd::Overrun;
            break;
        }
        const std::uint32_t symbol = audioTables_[channel].decode(bits);
        if (symbol == kAudioNewTables) {
            end = RunEnd::NewTables;
            break;
        }
        window[pos] = audio.decode(channel, symbol);
        if (++pos == kWindowSize) {
            pos = 0;
            windowFull_ = true;
        }
        if (++channel == channels_)
            channel = 0;
        ++produced;
    }
    input = bits;
    unpackPos_ = pos;
    currentChannel_ = channel;
    audio_ = audio;
    return produced;
}

std::uint32_t ArchiveDecoder::lzRun(BitReader& input, std::uint32_t budget, RunEnd& end)
{
    BitReader bits = input;
    std::uint8_t* const window = window_.get();
    std::uint32_t pos = unpackPos_;
    std::uint32_t produced = 0;
    while (produced < budget) {
        // Also ends runs of zero-length repeats that a hostile stream could send forever.
        if (bits.overrun()) {
            end = RunEnd::Overrun;
            break;
        }
        const std::uint32_t symbol = mainTable_.decode(bits);
        if (symbol < 256) {
            window[pos] = static_cast<std::uint8_t>(symbol);
            if (++pos == kWindowSize) {
                pos = 0;
                windowFull_ = true;
            }
            ++produced;
            continue;
        }
        std::uint32_t length;
        std::uint32_t distance;
        if (symbol >= kLongFirst) {
            const unsigned slot = symbol - kLongFirst;
            length = kLengthSlots.base[slot] + 3 + readExtra(bits, kLengthSlots.bits[slot]);
            const std::uint32_t distanceSlot = distanceTable_.decode(bits);
            distance = kDistanceSlots.base[distanceSlot] + 1 + readExtra(bits, kDistanceSlots.bits[distanceSlot]);
            length += longMatchBonus(distance);
        } else if (symbol == kNewTables) {
            end = RunEnd::NewTables;
            break;
        } else if (symbol == kRepeatLast) {
            length = lastLength_;
            distance = lastDistance_;
        } else if (symbol < kShortFirst) {
            distance = recentDistances_[(recentIndex_ - (symbol - 256)) & 3];
            const std::uint32_t slot = repeatTable_.decode(bits);
            length = kLengthSlots.base[slot] + 2 + readExtra(bits, kLengthSlots.bits[slot]);
            length += recentMatchBonus(distance);
        } else {
            const unsigned slot = symbol - kShortFirst;
            distance = kShortBase[slot] + 1 + readExtra(bits, kShortBits[slot]);
            length = 2;
        }
        recentDistances_[recentIndex_++ & 3] = distance;
        lastDistance_ = distance;
        lastLength_ = length;
        pos = copyMatch(pos, length, distance);
        produced += length;
    }
    input = bits;
    unpackPos_ = pos;
    return produced;
}

std::uint32_t ArchiveDecoder::readExtra(BitReader& bits, unsigned count)
{
    if (count == 0)
        return 0;
    const std::uint32_t value = bits.peek16() >> (16 - count);
    bits.skip(count);
    return value;
}

std::uint32_t ArchiveDecoder::copyMatch(std::uint32_t pos, std::uint32_t length, std::uint32_t distance)
{
    std::uint8_t* const window = window_.get();
    if (!windowFull_ && distance > pos) {
        // The match reaches before the first byte of the data: there is nothing to copy, so it
        // yields zeros, as the format's reference decoder does.
        for (; length > 0; --length) {
            window[pos] = 0;
            if (++pos == kWindowSize) {
                pos = 0;
                windowFull_ = true;
            }
        }
        return pos;
    }
    std::uint32_t source = (pos - distance) & kWindowMask;
    // The common case needs no wrap and no overlap; everything else repeats byte by byte, which is
    // what makes a short distance repeat its pattern.
    if (distance >= length && source + length <= kWindowSize && pos + length < kWindowSize) {
        std::memcpy(window + pos, window + source, length);
        return pos + length;
    }
    for (; length > 0; --length) {
        window[pos] = window[source];
        source = (source + 1) & kWindowMask;
        if (++pos == kWindowSize) {
            pos = 0;
            windowFull_ = true;
        }
    }
    return pos;
}

bool ArchiveDecoder::readTables(BitReader& bits)
{
    const std::uint32_t header = bits.peek16();
    audioMode_ = (header & 0x8000) != 0;
    if ((header & 0x4000) == 0)
        previousLengths_.fill(0);
    bits.skip(2);

    unsigned count = kLzTableSize;
    if (audioMode_) {
        channels_ = ((header >> 12) & 3) + 1;
        if (currentChannel_ >= channels_)
            currentChannel_ = 0;
        bits.skip(2);
        count = kAudioSymbols * channels_;
    }

    std::array<std::uint8_t, kBitLengthSymbols> bitLengths{};
    for (auto& length : bitLengths) {
        length = static_cast<std::uint8_t>(bits.peek16() >> 12);
        bits.skip(4);
    }
    bitLengthTable_.build(bitLengths.data(), bitLengths.size());

    std::array<std::uint8_t, 4 * 257> lengths{};
    for (unsigned i = 0; i < count;) {
        const std::uint32_t symbol = bitLengthTable_.decode(bits);
        if (symbol < 16) {
            lengths[i] = static_cast<std::uint8_t>((symbol + previousLengths_[i]) & 15);
            ++i;
            continue;
        }
        unsigned run;
        std::uint8_t value = 0;
        if (symbol == 16) {
            run = (bits.peek16() >> 14) + 3;
            bits.skip(2);
            value = i > 0 ? lengths[i - 1] : 0;
        } else if (symbol == 17) {
            run = (bits.peek16() >> 13) + 3;
            bits.skip(3);
        } else {
            run = (bits.peek16() >> 9) + 11;
            bits.skip(7);
        }
        for (; run > 0 && i < count; --run)
            lengths[i++] = value;
    }
    if (bits.overrun())
        return false;

    if (audioMode_) {
        for (unsigned c = 0; c < channels_; ++c)
            audioTables_[c].build(lengths.data() + c * kAudioSymbols, kAudioSymbols);
    } else {
        mainTable_.build(lengths.data(), kMainSymbols);
        distanceTable_.build(lengths.data() + kMainSymbols, kDistanceSymbols);
        repeatTable_.build(lengths.data() + kMainSymbols + kDistanceSymbols, kRepeatSymbols);
    }
    previousLengths_ = lengths;
    return true;
}

// A solid stream may carry the next member's table set at the end of this one.
void ArchiveDecoder::readLastTables(BitReader& bits)
{
    if (bits.size() < bits.consumedBytes() + 5)
        return;
    if (audioMode_) {
        if (audioTables_[currentChannel_].decode(bits) == kAudioNewTables)
            readTables(bits);
    } else if (mainTable_.decode(bits) == kNewTables) {
        readTables(bits);
    }
}

void ArchiveDecoder::flush()
{
    if (output_ != nullptr) {
        auto append = [this](std::uint32_t from, std::uint32_t to) {
            const std::size_t room = outputLimit_ - output_->size();
            const std::size_t count = std::min<std::size_t>(to - from, room);
            output_->insert(output_->end(), window_.get() + from, window_.get() + from + count);
        };
        if (unpackPos_ >= flushedPos_) {
            append(flushedPos_, unpackPos_);
        } else {
            append(flushedPos_, kWindowSize);
            append(0, unpackPos_);
        }
    }
    flushedPos_ = unpackPos_;
}

}  // namespace vorna::pack
