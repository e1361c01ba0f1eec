// The multimedia predictor against values worked out by hand from the format's rules. Our own
// encoder runs the same predictor, so round trips alone would pass with a wrong formula.
#include "pack/AudioPredictor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using vorna::pack::AudioPredictor;

namespace {

// Two channels in frames of (channel 0, channel 1). For the first 32 frames channel 0 gets the
// symbol 0xC0 and channel 1 0xF8 (-64 and -8 as signed bytes). All weights start at 0, so every
// prediction is the channel's last byte and the bytes climb by 64 and 8: 64 n and 8 n (mod 256).
//
// Error sums at the end of that batch (D = 8 x signed symbol; D1..D4 and the shared delta as they
// stand before each byte):
//   channel 0, D = -512: D1 = 64 from its second byte on, D2, D3, D4 = 64 once (bytes 2, 3, 4),
//   the shared delta (channel 1's last) 0 and then 8.
//     E0 = 32 x 512 = 16384, E1 = 512 + 31 x 576 = 18368, E2 = 512 + 31 x 448 = 14400,
//     E3, E5, E7 = 31 x 512 + 576 = 16448, E4, E6, E8 = 31 x 512 + 448 = 16320,
//     E9 = 512 + 31 x 520 = 16632, E10 = 512 + 31 x 504 = 16136: E2 wins, W1 becomes 1.
//   channel 1, D = -64: D1 = 8 from its second byte, the shared delta (channel 0's last) 64.
//     E0 = 2048, E2 = 64 + 31 x 56 = 1800, E9 = 32 x 128 = 4096, E10 = 32 x 0 = 0: E10 wins, W5
//     becomes 1.
constexpr int batch = 32;
constexpr std::uint8_t firstSymbols[2] = {0xC0, 0xF8};

std::uint8_t firstBatchByte(unsigned channel, int frame)
{
    return static_cast<std::uint8_t>((channel == 0 ? 64 : 8) * frame);
}

// The second batch feeds symbol 0 on both channels, so each byte is its prediction.
//   frame 33, channel 0: D1 = 64, W1 = 1: (8 x 0 + 64) >> 3 = 8; its new delta 8 is shared.
//   frame 33, channel 1: W5 = 1 on the shared 8: (8 x 0 + 8) >> 3 = 1; shares 1.
//   frame 34, channel 0: D1 = 8: (8 x 8 + 8) >> 3 = 9; shares 1.  Channel 1: (8 + 1) >> 3 = 1.
//   frame 35 on: channel 0's D1 is 1, then 0: (72 + 1) >> 3 = 9, then 9; channel 1 stays at 1.
// Every D is 0 there, so E0 = 0 wins the batch and no weight moves.
std::uint8_t secondBatchByte(unsigned channel, int frame)
{
    if (channel == 1) {
        return 1;
    }
    return frame == batch + 1 ? 8 : 9;
}

// A symbol source for decodeFrames: the two channels' symbols frame by frame.
struct FrameSymbols {
    const std::vector<std::uint8_t>* symbols;
    std::size_t next = 0;
    bool fill() { return true; }
    int symbol(unsigned) { return next < symbols->size() ? (*symbols)[next++] : -1; }
};

std::vector<std::uint8_t> twoBatches()
{
    std::vector<std::uint8_t> symbols;
    for (int frame = 1; frame <= batch; ++frame) {
        symbols.insert(symbols.end(), {firstSymbols[0], firstSymbols[1]});
    }
    symbols.resize(symbols.size() + 2 * batch, 0);
    return symbols;
}

std::uint8_t expectedByte(unsigned channel, int frame)
{
    return frame <= batch ? firstBatchByte(channel, frame) : secondBatchByte(channel, frame);
}

}  // namespace

TEST(AudioPredictor, FirstBatchFollowsTheLastByteThenEachChannelAdaptsItsOwnWeight)
{
    AudioPredictor predictor;
    predictor.reset();
    for (int frame = 1; frame <= batch; ++frame) {
        for (unsigned channel = 0; channel < 2; ++channel) {
            ASSERT_EQ(predictor.decode(channel, firstSymbols[channel]), firstBatchByte(channel, frame))
                << "frame " << frame << " channel " << channel;
        }
    }
    // The weights show in the next frame, decoded by a copy so the batch can go on. Channel 0 with
    // symbol 0xF0 (-16): D1 = 64, W1 = 1, so (8 x 0 + 64) >> 3 = 8, minus -16 = 24 (16 without the
    // new weight, 17 had it gone to W5 on the shared 8); 24 becomes the shared delta. Channel 1 with
    // symbol 0: W5 = 1 on 24 gives (8 x 0 + 24) >> 3 = 3 (1 had it gone to W1 on its D1 of 8).
    AudioPredictor probe = predictor;
    EXPECT_EQ(probe.decode(0, 0xF0), 24);
    EXPECT_EQ(probe.decode(1, 0x00), 3);

    for (int frame = batch + 1; frame <= 2 * batch; ++frame) {
        for (unsigned channel = 0; channel < 2; ++channel) {
            ASSERT_EQ(predictor.decode(channel, 0), secondBatchByte(channel, frame))
                << "frame " << frame << " channel " << channel;
        }
    }
}

TEST(AudioPredictor, WholeFramesGiveTheSameBytesAsByteByByte)
{
    const std::vector<std::uint8_t> symbols = twoBatches();
    AudioPredictor predictor;
    predictor.reset();
    ASSERT_TRUE(predictor.framesAligned(0, 2));
    std::vector<std::uint8_t> out(symbols.size());
    FrameSymbols source{&symbols};
    ASSERT_EQ(predictor.decodeFrames<2>(symbols.size() / 2, out.data(), source), symbols.size());
    for (int frame = 1; frame <= 2 * batch; ++frame) {
        for (unsigned channel = 0; channel < 2; ++channel) {
            ASSERT_EQ(out[static_cast<std::size_t>(frame - 1) * 2 + channel], expectedByte(channel, frame))
                << "frame " << frame << " channel " << channel;
        }
    }
}
