#pragma once

#include "BitWriter.h"
#include "Lz77Matcher.h"
#include "pack/AudioPredictor.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vorna::packtool {

// Compressor of the RAR 2.0 method. The input is cut into segments; each segment is coded with
// the current tables, new LZ tables or new multimedia tables for 1 to 4 channels, whichever the
// statistics say is smallest. One encoder carries its state from member to member for solid
// archives, exactly as the decoder does.
class Rar20Encoder {
public:
    // multimedia: whether blocks may use multimedia mode at all.
    explicit Rar20Encoder(unsigned chainDepth = 48, bool multimedia = true);

    // The packed stream of the next member. continuation: the member goes on from the state of
    // the previous one (solid archives); otherwise the caller uses a fresh encoder.
    std::vector<std::uint8_t> encodeMember(std::span<const std::uint8_t> member, bool continuation);

private:
    struct LzCode {
        std::uint16_t symbol;
        std::uint8_t subTable;  // 0 none, 1 distance, 2 repeat length
        std::uint8_t bitsA;
        std::uint8_t bitsB;
        std::uint16_t sub;
        std::uint32_t extraA;
        std::uint32_t extraB;
    };
    struct LzSegment {
        std::vector<LzCode> codes;
        MatchHistory history;  // after the segment
        std::array<std::vector<std::uint32_t>, 3> frequencies;  // main, distance, repeat length
        std::uint64_t extraBits = 0;
    };
    struct AudioSegment {
        unsigned channels;
        std::vector<std::uint16_t> symbols;
        std::array<std::vector<std::uint32_t>, 4> frequencies;
        pack::AudioPredictor predictor;
        unsigned channelAfter;
    };

    void encodeSegment(std::size_t begin, std::size_t end, bool first, BitWriter& out);
    LzSegment lzSegment(std::size_t begin, std::size_t end);
    AudioSegment audioSegment(std::size_t begin, std::size_t end, unsigned channels) const;
    std::vector<std::uint8_t> lzLengths(const LzSegment& segment) const;
    std::vector<std::uint8_t> audioLengths(const AudioSegment& segment) const;
    std::uint64_t costWith(std::span<const std::uint8_t> lengths, const std::vector<std::uint32_t>& frequencies) const;
    std::span<const std::uint8_t> previousFor(std::size_t count, bool audio, unsigned channels) const;
    void writeTables(BitWriter& out, std::vector<std::uint8_t> lengths, bool audio, unsigned channels, bool first);
    void writeLz(BitWriter& out, const LzSegment& segment);
    void writeAudio(BitWriter& out, const AudioSegment& segment);
    void writeSymbol(BitWriter& out, std::size_t offset, std::uint32_t symbol) const;

    std::vector<std::uint8_t> data_;  // all bytes the decoder's window has seen
    Lz77Matcher matcher_;
    bool multimedia_;
    MatchHistory history_;
    pack::AudioPredictor predictor_;
    unsigned currentChannel_ = 0;

    bool haveTables_ = false;
    bool audioMode_ = false;
    unsigned channels_ = 1;
    std::vector<std::uint8_t> lengths_;  // the current table set, in stream order
    std::vector<std::uint32_t> codes_;
};

}  // namespace vorna::packtool
