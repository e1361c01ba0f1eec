#pragma once

#include <array>
#include <cstdint>

namespace vorna::pack {

// The adaptive predictor of multimedia mode: one state per channel (up to four) and the delta
// shared between channels. The compressor and the decompressor run the same steps, so the tool
// stays in lock-step with the program.
class AudioPredictor {
public:
    static constexpr unsigned kMaxChannels = 4;

    void reset();

    // Turns a decoded symbol into the output byte of the channel.
    std::uint8_t decode(unsigned channel, unsigned delta)
    {
        const int prediction = predict(channel);
        return finish(channel, prediction, delta);
    }

    // Turns a plain byte into the symbol that decodes to it.
    unsigned encode(unsigned channel, std::uint8_t byte)
    {
        const int prediction = predict(channel);
        const unsigned delta = static_cast<unsigned>(prediction - byte) & 0xFFu;
        finish(channel, prediction, delta);
        return delta;
    }

private:
    struct Channel {
        std::array<int, 5> weights{};
        int d1 = 0, d2 = 0, d3 = 0, d4 = 0;
        int lastDelta = 0;
        std::array<std::uint32_t, 11> errors{};
        std::uint32_t byteCount = 0;
        int lastByte = 0;  // keeps the full difference, not only its low 8 bits
    };

    int predict(unsigned channel);
    std::uint8_t finish(unsigned channel, int prediction, unsigned delta);
    static void adaptWeights(Channel& c);

    std::array<Channel, kMaxChannels> channels_{};
    int channelDelta_ = 0;
};

}  // namespace vorna::pack
