// Hand-built 2.0 streams with uniform code tables, so each symbol's code is its own number.
#include "BitWriter.h"
#include "HuffmanBuilder.h"
#include "TableSetWriter.h"
#include "pack/ArchiveDecoder.h"
#include "pack/AudioPredictor.h"
#include "pack/Rar20Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

using vorna::pack::ArchiveDecoder;
using vorna::packtool::BitWriter;
using vorna::packtool::TableSetPlan;

namespace {

constexpr unsigned mainBits = 9;      // 298 main symbols
constexpr unsigned distanceBits = 6;  // 48 distance slots
constexpr unsigned repeatBits = 5;    // 28 length slots

struct Stream {
    Stream()
    {
        std::vector<std::uint8_t> lengths(298, mainBits);
        lengths.insert(lengths.end(), 48, distanceBits);
        lengths.insert(lengths.end(), 28, repeatBits);
        TableSetPlan(lengths, {}).write(out, 0);
    }
    Stream& literal(char c) { return symbol(static_cast<std::uint8_t>(c)); }
    Stream& symbol(unsigned s)
    {
        out.write(s, mainBits);
        return *this;
    }
    Stream& bits(unsigned value, unsigned count)
    {
        out.write(value, count);
        return *this;
    }
    std::vector<std::uint8_t> finish() { return out.finish(); }
    BitWriter out;
};

struct Result {
    ArchiveDecoder::Status status;
    std::string text;
};

Result decode(const std::vector<std::uint8_t>& packed, std::uint32_t size)
{
    ArchiveDecoder decoder;
    std::vector<std::uint8_t> out;
    const auto status = decoder.unpackMember(packed, size, false, &out);
    return {status, std::string(out.begin(), out.end())};
}

TEST(ArchiveDecoder, RepeatOfTheLastMatchAtTheStartCopiesNothing)
{
    const Result r = decode(Stream().symbol(256).literal('x').finish(), 1);
    EXPECT_EQ(r.status, ArchiveDecoder::Status::Complete);
    EXPECT_EQ(r.text, "x");
}

// Long match: length slot 7 (length 3 + 7 = 10), distance slot 1 (distance 2).
std::vector<std::uint8_t> abThenOverlappingMatch()
{
    return Stream().literal('a').literal('b').symbol(270 + 7).bits(1, distanceBits).finish();
}

TEST(ArchiveDecoder, OverlappingMatchRepeatsItsPattern)
{
    const Result r = decode(abThenOverlappingMatch(), 12);
    EXPECT_EQ(r.status, ArchiveDecoder::Status::Complete);
    EXPECT_EQ(r.text, "abababababab");
}

TEST(ArchiveDecoder, StreamClaimingMoreThanTheSizeStopsAtTheSize)
{
    const Result r = decode(abThenOverlappingMatch(), 5);
    EXPECT_EQ(r.status, ArchiveDecoder::Status::Complete);
    EXPECT_EQ(r.text, "ababa");
}

TEST(ArchiveDecoder, ReportsInputThatEndsBeforeTheOutput)
{
    std::vector<std::uint8_t> packed = abThenOverlappingMatch();
    while (packed.back() == 0)
        packed.pop_back();  // the writer's look-ahead padding
    EXPECT_EQ(decode(packed, 13).status, ArchiveDecoder::Status::InputExhausted);
    for (std::size_t cut = 0; cut + 2 < packed.size(); ++cut)
        EXPECT_EQ(decode({packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut)}, 12).status,
                  ArchiveDecoder::Status::InputExhausted)
            << cut;
}

TEST(ArchiveDecoder, RecentAndShortDistances)
{
    // "abc", a long match (3, 3), then 257: the most recent distance with repeat-length slot 2
    // (length 2 + 2 = 4), then 261 (short slot 0, extra 1: distance 2, length 2).
    const auto packed = Stream()
                            .literal('a')
                            .literal('b')
                            .literal('c')
                            .symbol(270)
                            .bits(2, distanceBits)
                            .symbol(257)
                            .bits(2, repeatBits)
                            .symbol(261)
                            .bits(1, 2)
                            .finish();
    const Result r = decode(packed, 12);
    EXPECT_EQ(r.status, ArchiveDecoder::Status::Complete);
    EXPECT_EQ(r.text, "abcabcabcaca");
}

TEST(ArchiveDecoder, FarDistancesLengthenMatches)
{
    // A match at distance 0x2000 from a zero window start would be cut; instead fill 0x2000 bytes
    // with literals and refer back: slot 0 (length 3) at distance 0x2000 copies 4 bytes.
    Stream s;
    std::string expected;
    for (int i = 0; i < 0x2000; ++i) {
        const char c = static_cast<char>('a' + i % 23);
        s.literal(c);
        expected += c;
    }
    // Distance 0x2000 = base of slot 25 (0x1800) + 1 + 0x7FF in 11 extra bits.
    s.symbol(270).bits(25, distanceBits).bits(0x7FF, 11);
    expected += expected.substr(0, 4);
    const Result r = decode(s.finish(), static_cast<std::uint32_t>(expected.size()));
    EXPECT_EQ(r.status, ArchiveDecoder::Status::Complete);
    EXPECT_EQ(r.text.substr(0x2000 - 4), expected.substr(0x2000 - 4));
}

// A long match (symbols 270..297 and a distance slot) of the given length and distance,
// applied to expected the way the format defines it: byte after byte.
void longMatch(Stream& s, std::string& expected, std::uint32_t length, std::uint32_t distance)
{
    using namespace vorna::pack::rar20;
    const std::uint32_t bonus = longMatchBonus(distance);
    unsigned lengthSlot = 27;
    while (lengthSlots.base[lengthSlot] + 3 + bonus > length)
        --lengthSlot;
    unsigned distanceSlot = 47;
    while (distanceSlots.base[distanceSlot] + 1 > distance)
        --distanceSlot;
    s.symbol(270 + lengthSlot).bits(length - bonus - 3 - lengthSlots.base[lengthSlot], lengthSlots.bits[lengthSlot]);
    s.bits(distanceSlot, distanceBits)
        .bits(distance - 1 - distanceSlots.base[distanceSlot], distanceSlots.bits[distanceSlot]);
    for (std::uint32_t i = 0; i < length; ++i)
        expected += expected[expected.size() - distance];
}

TEST(ArchiveDecoder, OverlappingMatchesOfEveryShortDistance)
{
    for (std::uint32_t distance : {1u, 2u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 40u}) {
        Stream s;
        std::string expected;
        for (std::uint32_t i = 0; i < distance; ++i) {
            expected += static_cast<char>('a' + i % 26);
            s.literal(expected.back());
        }
        longMatch(s, expected, 258, distance);
        longMatch(s, expected, 37, distance);  // ends where the first one's word copies ran over
        s.literal('z');
        expected += 'z';
        const Result r = decode(s.finish(), static_cast<std::uint32_t>(expected.size()));
        EXPECT_EQ(r.status, ArchiveDecoder::Status::Complete) << distance;
        EXPECT_EQ(r.text, expected) << distance;
    }
}

TEST(ArchiveDecoder, MatchesAcrossTheEndOfTheRingAndAWholeWindowBack)
{
    // Literals up to just before the ring's end, then matches that cross it, one that reads
    // from before it after the wrap, and one that reaches exactly a whole window back.
    Stream s;
    std::string expected;
    for (std::uint32_t i = 0; i + 100 < ArchiveDecoder::ringSize; ++i) {
        expected += static_cast<char>((i * 7 + i / 251) % 251);
        s.literal(expected.back());
    }
    longMatch(s, expected, 250, 3000);
    longMatch(s, expected, 120, 400);
    longMatch(s, expected, 200, ArchiveDecoder::windowSize);
    longMatch(s, expected, 30, 17);
    const Result r = decode(s.finish(), static_cast<std::uint32_t>(expected.size()));
    EXPECT_EQ(r.status, ArchiveDecoder::Status::Complete);
    ASSERT_EQ(r.text.size(), expected.size());
    EXPECT_TRUE(r.text == expected);
}

class AudioChannels : public ::testing::TestWithParam<unsigned> {};

TEST_P(AudioChannels, InterleavesChannelByChannel)
{
    const unsigned channels = GetParam();
    std::vector<std::uint8_t> data;
    for (unsigned i = 0; i < 3000; ++i)
        data.push_back(static_cast<std::uint8_t>((i % channels) * 60 + (i / channels) * (i % channels + 1) / 7));

    BitWriter out;
    TableSetPlan(std::vector<std::uint8_t>(257 * channels, 9), {}).write(out, channels);
    vorna::pack::AudioPredictor predictor;
    for (std::size_t i = 0; i < data.size(); ++i)
        out.write(predictor.encode(static_cast<unsigned>(i % channels), data[i]), 9);

    ArchiveDecoder decoder;
    std::vector<std::uint8_t> decoded;
    EXPECT_EQ(decoder.unpackMember(out.finish(), static_cast<std::uint32_t>(data.size()), false, &decoded),
              ArchiveDecoder::Status::Complete);
    EXPECT_EQ(decoded, data);
}

INSTANTIATE_TEST_SUITE_P(OneToFour, AudioChannels, ::testing::Values(1u, 2u, 3u, 4u));

// Multimedia streams whose table sets change inside a frame of channels, also to another channel
// count, with codes up to 15 bits long and the new-table symbol short or long.
struct AudioSwitch {
    const char* label;
    std::vector<unsigned> channels;  // of each table set
    std::vector<std::size_t> ends;   // the byte each set stops before
    bool shortSwitch;                // the new-table symbol gets a short code
};

void PrintTo(const AudioSwitch& c, std::ostream* os) { *os << c.label; }

class AudioTableChanges : public ::testing::TestWithParam<AudioSwitch> {};

TEST_P(AudioTableChanges, DecodeAsEncoded)
{
    const AudioSwitch& c = GetParam();
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < c.ends.back(); ++i)
        data.push_back(static_cast<std::uint8_t>(100 + 60 * std::sin(0.01 * static_cast<double>(i)) +
                                                 static_cast<double>(i * 7919 % 13)));

    vorna::pack::AudioPredictor predictor;
    BitWriter out;
    unsigned channel = 0;
    std::size_t begin = 0;
    for (std::size_t set = 0; set < c.channels.size(); ++set) {
        const unsigned channels = c.channels[set];
        // Deltas near 0 are common, the rest rare enough to get codes of 11 to 15 bits.
        std::vector<std::uint32_t> frequencies(257, 1);
        for (unsigned s : {0u, 1u, 2u, 254u, 255u})
            frequencies[s] = 40000;
        frequencies[256] = c.shortSwitch ? 20000 : 1;
        std::vector<std::uint8_t> lengths;
        for (unsigned ch = 0; ch < channels; ++ch) {
            const auto one = vorna::packtool::buildCodeLengths(frequencies, 15);
            lengths.insert(lengths.end(), one.begin(), one.end());
        }
        TableSetPlan(lengths, {}).write(out, channels);
        if (channel >= channels)
            channel = 0;
        auto write = [&](unsigned symbol) {
            const auto table = std::span<const std::uint8_t>(lengths).subspan(channel * 257, 257);
            out.write(vorna::packtool::canonicalCodes(table)[symbol], table[symbol]);
        };
        for (std::size_t i = begin; i < c.ends[set]; ++i) {
            write(predictor.encode(channel, data[i]));
            if (++channel == channels)
                channel = 0;
        }
        if (set + 1 < c.channels.size())
            write(256);
        begin = c.ends[set];
    }

    ArchiveDecoder decoder;
    std::vector<std::uint8_t> decoded;
    EXPECT_EQ(decoder.unpackMember(out.finish(), static_cast<std::uint32_t>(data.size()), false, &decoded),
              ArchiveDecoder::Status::Complete);
    EXPECT_TRUE(decoded == data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioTableChanges,
    ::testing::Values(AudioSwitch{"four_channels_new_set_mid_frame", {4, 4}, {1001, 3000}, true},
                      AudioSwitch{"four_to_three_channels_mid_frame", {4, 3, 4}, {1002, 2001, 4000}, false},
                      AudioSwitch{"two_to_four_channels", {2, 4}, {777, 2500}, true},
                      AudioSwitch{"one_channel_long_codes", {1, 1}, {500, 1500}, false}),
    [](const auto& test) { return std::string(test.param.label); });

}  // namespace
