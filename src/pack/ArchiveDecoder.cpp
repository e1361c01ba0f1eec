#include "pack/ArchiveDecoder.h"

#include "pack/Rar20Format.h"

#include <algorithm>
#include <cstring>

namespace vorna::pack {

using namespace rar20;

namespace {

// Every symbol writes at most maxMatch bytes plus the 15 a word-wise copy may run over, so
// flushing this close to the unflushed data keeps every pending byte from being overwritten.
constexpr std::uint32_t flushDistance = maxMatch + 32;

}  // namespace

// Neither here nor at a fresh member is the window cleared: a match reaching before the first
// byte yields zeros without reading it, and every other match reads bytes already written.
ArchiveDecoder::ArchiveDecoder() : window_(new std::uint8_t[ringSize]) {}

void ArchiveDecoder::reset()
{
    audio_.reset();
    recentDistances_ = {};
    recentIndex_ = 0;
    currentChannel_ = 0;
    lastDistance_ = 0;
    lastLength_ = 0;
    previousLengths_.fill(0);
    unpackPos_ = 0;
    flushedPos_ = 0;
    windowFull_ = false;
}

ArchiveDecoder::Status ArchiveDecoder::unpackMember(std::span<const std::uint8_t> packed, std::uint32_t unpackedSize,
                                                    bool continuation, std::vector<std::uint8_t>* output)
{
    if (output == nullptr)
        return unpackMember(packed, unpackedSize, continuation, static_cast<ByteSink*>(nullptr));
    AppendingSink sink(*output);
    return unpackMember(packed, unpackedSize, continuation, &sink);
}

ArchiveDecoder::Status ArchiveDecoder::unpackMember(std::span<const std::uint8_t> packed, std::uint32_t unpackedSize,
                                                    bool continuation, ByteSink* sink)
{
    BitReader bits(packed);
    sink_ = sink;
    sinkRoom_ = unpackedSize;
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

// Bytes that may be decoded before the window must be flushed. Starting symbols only while below
// this keeps unflushed bytes from being overwritten.
std::uint32_t ArchiveDecoder::roomBeforeFlush() const
{
    const std::uint32_t gap = (flushedPos_ - unpackPos_) & ringMask;
    const std::uint32_t free = gap == 0 ? ringSize : gap;
    return free > flushDistance ? free - flushDistance : 0;
}

// Symbols of the audio tables for AudioPredictor::decodeFrames, from a local copy of the bit
// reader. Symbol 256 (a new table set) and codes longer than a fast lookup take the slow path.
class ArchiveDecoder::AudioSource {
public:
    AudioSource(const BitReader& bits, const HuffmanTable* tables) : bits_(bits), tables_(tables) { }

    bool fill()
    {
        if (bits_.fill())
            return true;
        end_ = RunEnd::Overrun;
        return false;
    }

    int symbol(unsigned channel)
    {
        const HuffmanTable& table = tables_[channel];
        const std::uint32_t entry = table.shortCode(bits_);
        // Long codes and the new-table symbol have no fast entry.
        if (entry == 0) [[unlikely]]
            return slowSymbol(table);
        bits_.skip(HuffmanTable::lengthOf(entry));
        return static_cast<int>(HuffmanTable::symbolOf(entry));
    }

    const BitReader& bits() const { return bits_; }
    RunEnd end() const { return end_; }

private:
    int slowSymbol(const HuffmanTable& table)
    {
        if (!fill())
            return -1;
        const std::uint32_t symbol = table.decodeFilled(bits_);
        if (symbol == audioNewTables) {
            end_ = RunEnd::NewTables;
            return -1;
        }
        return static_cast<int>(symbol);
    }

    BitReader bits_;
    const HuffmanTable* tables_;
    RunEnd end_ = RunEnd::Budget;
};

// The hot loops work on local copies of the position and the bit reader: stores into the byte
// window would otherwise force every member to be reloaded after each byte. A stream that ends
// early is seen at the next fill; the few symbols decoded from the zero bits after the end never
// matter, since such a member fails as a whole.
std::uint32_t ArchiveDecoder::audioRun(BitReader& input, std::uint32_t budget, RunEnd& end)
{
    AudioSource source(input, audioTables_.data());
    std::uint32_t pos = unpackPos_;
    unsigned channel = currentChannel_;
    AudioPredictor audio = audio_;
    std::uint32_t produced = 0;
    while (produced < budget && source.end() == RunEnd::Budget) {
        const std::uint32_t want = std::min(budget - produced, ringSize - pos);
        std::uint32_t count;
        if (want >= channels_ && audio.framesAligned(channel, channels_)) {
            const std::uint32_t frames = want / channels_;
            std::uint8_t* const out = window_.get() + pos;
            switch (channels_) {
            case 1:
                count = static_cast<std::uint32_t>(audio.decodeFrames<1>(frames, out, source));
                break;
            case 2:
                count = static_cast<std::uint32_t>(audio.decodeFrames<2>(frames, out, source));
                break;
            case 3:
                count = static_cast<std::uint32_t>(audio.decodeFrames<3>(frames, out, source));
                break;
            default:
                count = static_cast<std::uint32_t>(audio.decodeFrames<4>(frames, out, source));
                break;
            }
            channel = count % channels_;
        } else {
            // Up to the next frame, or the few bytes before the ring's end, one at a time.
            if (!source.fill())
                break;
            const int symbol = source.symbol(channel);
            if (symbol < 0)
                break;
            window_[pos] = audio.decode(channel, static_cast<unsigned>(symbol));
            if (++channel == channels_)
                channel = 0;
            count = 1;
        }
        pos += count;
        if (pos == ringSize) {
            pos = 0;
            windowFull_ = true;
        }
        produced += count;
    }
    input = source.bits();
    end = source.end();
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
    std::array<std::uint32_t, 4> recent = recentDistances_;
    std::uint32_t recentIndex = recentIndex_;
    std::uint32_t lastDistance = lastDistance_;
    std::uint32_t lastLength = lastLength_;
    std::uint32_t produced = 0;
    while (produced < budget) {
        // One fill holds the longest symbol: a 15-bit code, 5 extra length bits, a 15-bit distance
        // code and 16 extra distance bits. Failing, it also ends runs of zero-length repeats that
        // a hostile stream could send forever.
        if (!bits.fill()) {
            end = RunEnd::Overrun;
            break;
        }
        const std::uint32_t symbol = mainTable_.decodeFilled(bits);
        if (symbol < 256) {
            window[pos] = static_cast<std::uint8_t>(symbol);
            if (++pos == ringSize) {
                pos = 0;
                windowFull_ = true;
            }
            // Literals come in runs; a short one right behind needs no fill of its own.
            const std::uint16_t next = mainTable_.shortCode(bits);
            if (++produced < budget && next != 0 && next < (256u << HuffmanTable::symbolShift)) {
                bits.skip(HuffmanTable::lengthOf(next));
                window[pos] = static_cast<std::uint8_t>(HuffmanTable::symbolOf(next));
                if (++pos == ringSize) {
                    pos = 0;
                    windowFull_ = true;
                }
                ++produced;
            }
            continue;
        }
        std::uint32_t length;
        std::uint32_t distance;
        if (symbol >= longFirst) {
            const unsigned slot = symbol - longFirst;
            length = lengthSlots.base[slot] + 3 + bits.take(lengthSlots.bits[slot]);
            const std::uint32_t distanceSlot = distanceTable_.decodeFilled(bits);
            distance = distanceSlots.base[distanceSlot] + 1 + bits.take(distanceSlots.bits[distanceSlot]);
            length += longMatchBonus(distance);
        } else if (symbol == newTables) {
            end = RunEnd::NewTables;
            break;
        } else if (symbol == repeatLast) {
            length = lastLength;
            distance = lastDistance;
        } else if (symbol < shortFirst) {
            distance = recent[(recentIndex - (symbol - 256)) & 3];
            const std::uint32_t slot = repeatTable_.decodeFilled(bits);
            length = lengthSlots.base[slot] + 2 + bits.take(lengthSlots.bits[slot]);
            length += recentMatchBonus(distance);
        } else {
            const unsigned slot = symbol - shortFirst;
            distance = shortBase[slot] + 1 + bits.take(shortBits[slot]);
            length = 2;
        }
        recent[recentIndex++ & 3] = distance;
        lastDistance = distance;
        lastLength = length;
        produced += length;
        // Distance 0 (from the cleared distance history) reads the byte a whole window back.
        const std::uint32_t reach = ((distance - 1) & (windowSize - 1)) + 1;
        // The common case: the source lies wholly behind pos and the copy stays clear of the ring's
        // end, so it may move whole words and run past its end, into bytes that are rewritten
        // before anything reads them. Distances shorter than a word repeat their pattern.
        if (reach <= pos && pos + length + 16 <= ringSize) [[likely]] {
            std::uint8_t* const to = window + pos;
            const std::uint8_t* const from = to - reach;
            if (reach >= 16) {
                for (std::uint32_t i = 0; i < length; i += 16)
                    std::memcpy(to + i, from + i, 16);
            } else if (reach >= 8) {
                for (std::uint32_t i = 0; i < length; i += 8)
                    std::memcpy(to + i, from + i, 8);
            } else {
                for (std::uint32_t i = 0; i < length; ++i)
                    to[i] = from[i];
            }
            pos += length;
        } else {
            pos = copyMatchAnywhere(pos, length, reach);
        }
    }
    input = bits;
    unpackPos_ = pos;
    recentDistances_ = recent;
    recentIndex_ = recentIndex;
    lastDistance_ = lastDistance;
    lastLength_ = lastLength;
    return produced;
}

// Any match (distance 1 to windowSize), byte by byte: near the ring's end, from a source that
// wraps, or reaching before the first byte of the data.
std::uint32_t ArchiveDecoder::copyMatchAnywhere(std::uint32_t pos, std::uint32_t length, std::uint32_t distance)
{
    std::uint8_t* const window = window_.get();
    if (!windowFull_ && distance > pos) {
        // There is nothing to copy, so it yields zeros, as the format's reference decoder does.
        for (; length > 0; --length) {
            window[pos] = 0;
            if (++pos == ringSize) {
                pos = 0;
                windowFull_ = true;
            }
        }
        return pos;
    }
    std::uint32_t source = (pos - distance) & ringMask;
    for (; length > 0; --length) {
        window[pos] = window[source];
        source = (source + 1) & ringMask;
        if (++pos == ringSize) {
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

    unsigned count = lzTableSize;
    if (audioMode_) {
        channels_ = ((header >> 12) & 3) + 1;
        if (currentChannel_ >= channels_)
            currentChannel_ = 0;
        bits.skip(2);
        count = audioSymbols * channels_;
    }

    std::array<std::uint8_t, bitLengthSymbols> bitLengths{};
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
            audioTables_[c].build(lengths.data() + c * audioSymbols, audioSymbols, audioNewTables);
    } else {
        mainTable_.build(lengths.data(), mainSymbols);
        distanceTable_.build(lengths.data() + mainSymbols, distanceSymbols);
        repeatTable_.build(lengths.data() + mainSymbols + distanceSymbols, repeatSymbols);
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
        if (audioTables_[currentChannel_].decode(bits) == audioNewTables)
            readTables(bits);
    } else if (mainTable_.decode(bits) == newTables) {
        readTables(bits);
    }
}

void ArchiveDecoder::flush()
{
    if (sink_ != nullptr) {
        auto hand = [this](std::uint32_t from, std::uint32_t to) {
            const std::uint32_t count = std::min(to - from, sinkRoom_);
            if (count > 0)
                sink_->write({window_.get() + from, count});
            sinkRoom_ -= count;
        };
        if (unpackPos_ >= flushedPos_) {
            hand(flushedPos_, unpackPos_);
        } else {
            hand(flushedPos_, ringSize);
            hand(0, unpackPos_);
        }
    }
    flushedPos_ = unpackPos_;
}

}  // namespace vorna::pack
