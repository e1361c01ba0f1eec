#pragma once

#include "pack/AudioPredictor.h"
#include "pack/ByteSink.h"
#include "pack/HuffmanTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vorna::pack {

// Decompressor of the RAR 2.0 method: LZ77 over a 1 MiB window with Huffman-coded symbols, a
// ring of recent distances, and multimedia mode with 1 to 4 predicted channels. One decoder
// carries its state from member to member, which is what solid archives need.
class ArchiveDecoder {
public:
    static constexpr std::uint32_t windowSize = 1u << 20;  // the farthest a match reaches back
    // The bytes are kept in a ring twice the window: the half ahead of the write position is
    // never read, so match copies may run a few bytes past their end in whole words.
    static constexpr std::uint32_t ringSize = 2 * windowSize;
    static constexpr std::uint32_t ringMask = ringSize - 1;

    enum class Status {
        Complete,  // the member's unpacked size was produced
        InputExhausted,  // the packed data ended first: the member is truncated or corrupt
    };

    ArchiveDecoder();

    // Decodes one member from its packed bytes. continuation: the member goes on from the state
    // the previous member left (solid archives); otherwise all state starts cleared. sink may be
    // null to decode only for the state; otherwise it receives the member's bytes, never more
    // than unpackedSize even when the stream claims more.
    Status unpackMember(std::span<const std::uint8_t> packed, std::uint32_t unpackedSize, bool continuation,
                        ByteSink* sink);
    // The same, appending the bytes to output when it is not null.
    Status unpackMember(std::span<const std::uint8_t> packed, std::uint32_t unpackedSize, bool continuation,
                        std::vector<std::uint8_t>* output);

private:
    enum class RunEnd { Budget, NewTables, Overrun };
    class AudioSource;

    void reset();
    bool readTables(BitReader& bits);
    void readLastTables(BitReader& bits);
    std::uint32_t roomBeforeFlush() const;
    // Decode symbols while fewer than budget bytes were produced; return the bytes produced.
    std::uint32_t audioRun(BitReader& bits, std::uint32_t budget, RunEnd& end);
    std::uint32_t lzRun(BitReader& bits, std::uint32_t budget, RunEnd& end);
    std::uint32_t copyMatchAnywhere(std::uint32_t pos, std::uint32_t length, std::uint32_t distance);
    void flush();

    std::unique_ptr<std::uint8_t[]> window_;
    std::uint32_t unpackPos_ = 0;
    std::uint32_t flushedPos_ = 0;
    bool windowFull_ = false;  // the window has wrapped once: every distance reaches written data

    ByteSink* sink_ = nullptr;
    std::uint32_t sinkRoom_ = 0;  // bytes the sink still takes for this member

    HuffmanTable mainTable_;
    HuffmanTable distanceTable_;
    HuffmanTable repeatTable_;
    HuffmanTable bitLengthTable_;
    std::array<HuffmanTable, AudioPredictor::maxChannels> audioTables_;
    std::array<std::uint8_t, 4 * 257> previousLengths_{};

    std::array<std::uint32_t, 4> recentDistances_{};
    std::uint32_t recentIndex_ = 0;
    std::uint32_t lastDistance_ = 0;
    std::uint32_t lastLength_ = 0;

    bool audioMode_ = false;
    unsigned channels_ = 1;
    unsigned currentChannel_ = 0;
    AudioPredictor audio_;
};

}  // namespace vorna::pack
