#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorna::pack {

// The adaptive predictor of multimedia mode: one state per channel (up to four) and the delta
// shared between channels. The compressor and the decompressor run the same steps, so the tool
// stays in lock-step with the program. Inline: it runs once per byte of audio data.
class AudioPredictor {
public:
    static constexpr unsigned kMaxChannels = 4;

    void reset()
    {
        channels_ = {};
        channelDelta_ = 0;
    }

    // Turns a decoded symbol into the output byte of the channel.
    std::uint8_t decode(unsigned channel, unsigned delta)
    {
        return step(channels_[channel], channelDelta_, [delta](int) { return delta; });
    }

    // Decodes count symbols into out, one byte each, the channels taking turns from channel;
    // returns the channel of the byte after the last. out must not overlap the predictor.
    unsigned decodeRun(const std::uint16_t* symbols, std::size_t count, unsigned channel, unsigned channels,
                       std::uint8_t* __restrict out)
    {
        // The shared delta lives in a register here rather than in the object every byte.
        int shared = channelDelta_;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned delta = symbols[i];
            out[i] = step(channels_[channel], shared, [delta](int) { return delta; });
            if (++channel == channels)
                channel = 0;
        }
        channelDelta_ = shared;
        return channel;
    }

    // Turns a plain byte into the symbol that decodes to it.
    unsigned encode(unsigned channel, std::uint8_t byte)
    {
        unsigned delta = 0;
        step(channels_[channel], channelDelta_, [&delta, byte](int prediction) {
            delta = static_cast<unsigned>(prediction - byte) & 0xFFu;
            return delta;
        });
        return delta;
    }

private:
    // The weights adapt every 32 bytes of a channel to whichever of eleven error sums is smallest.
    // Rather than updating eleven sums per byte, each byte's terms are kept and the sums are
    // formed for the whole batch of 32 at once, eight lanes at a time.
    static constexpr unsigned kBatch = 32;
    using Lanes = std::int16_t __attribute__((vector_size(16)));
    using Sums = std::uint16_t __attribute__((vector_size(16)));
    using Halves = std::uint64_t __attribute__((vector_size(16)));

    struct Channel {
        std::array<int, 5> weights{};
        int d1 = 0;  // the last delta before lastDelta
        int lastDelta = 0;
        std::uint32_t byteCount = 0;
        int lastByte = 0;  // keeps the full difference, not only its low 8 bits
        // This batch's terms: the scaled delta D, D1, the channel delta, and D2 behind the last
        // two D2 of the previous batch (D3 and D4 of a byte are the D2 one and two bytes back).
        // Every term is within +-1024 + 2 * 255, so 16 bits hold them and any 32-term sum.
        std::array<std::int16_t, kBatch> scaled{};
        std::array<std::int16_t, kBatch> delta1{};
        std::array<std::int16_t, kBatch> shared{};
        std::array<std::int16_t, kBatch + 2> delta2{};
    };

    // One byte of a channel: the prediction from the channel's last bytes and the shared delta,
    // then the byte, prediction - deltaFor(prediction).
    template <typename DeltaFor>
    static std::uint8_t step(Channel& c, int& channelDelta, DeltaFor deltaFor)
    {
        const unsigned slot = c.byteCount++ % kBatch;
        const int d1 = c.lastDelta;
        const int d2 = d1 - c.d1;
        const int d3 = c.delta2[slot + 1];
        const int d4 = c.delta2[slot];
        const int sum = 8 * c.lastByte + c.weights[0] * d1 + c.weights[1] * d2 + c.weights[2] * d3 + c.weights[3] * d4 +
            c.weights[4] * channelDelta;
        const int prediction = (sum >> 3) & 0xFF;
        const unsigned delta = deltaFor(prediction);
        const int value = prediction - static_cast<int>(delta);

        c.scaled[slot] = static_cast<std::int16_t>(static_cast<std::int8_t>(static_cast<std::uint8_t>(delta)) * 8);
        c.delta1[slot] = static_cast<std::int16_t>(d1);
        c.delta2[slot + 2] = static_cast<std::int16_t>(d2);
        c.shared[slot] = static_cast<std::int16_t>(channelDelta);

        c.d1 = d1;
        c.lastDelta = static_cast<std::int8_t>(static_cast<std::uint8_t>(value - c.lastByte));
        channelDelta = c.lastDelta;
        c.lastByte = value;
        if (slot == kBatch - 1) [[unlikely]]
            adaptWeights(c);
        return static_cast<std::uint8_t>(value);
    }

    static Lanes load(const std::int16_t* p)
    {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    static Sums absolute(Lanes v)
    {
        const Lanes sign = v >> 15;
        return reinterpret_cast<Sums>((v ^ sign) - sign);
    }

    // The sum of the eight lanes: the total fits in 16 bits, so the lanes can be folded as
    // plain 64-bit numbers.
    static unsigned total(Sums v)
    {
        const Halves halves = reinterpret_cast<Halves>(v);
        std::uint64_t x = halves[0] + halves[1];
        x += x >> 32;
        x += x >> 16;
        return static_cast<unsigned>(x & 0xFFFF);
    }

    // Sums of |D - x| and |D + x| over the batch, for x from terms.
    static void sumPair(const Channel& c, const std::int16_t* terms, unsigned& minus, unsigned& plus)
    {
        Sums m{}, p{};
        for (unsigned i = 0; i < kBatch; i += 8) {
            const Lanes d = load(c.scaled.data() + i);
            const Lanes x = load(terms + i);
            m += absolute(d - x);
            p += absolute(d + x);
        }
        minus = total(m);
        plus = total(p);
    }

    static void adaptWeights(Channel& c)
    {
        static constexpr std::array<std::int16_t, kBatch> kZero{};
        std::array<unsigned, 11> errors{};
        unsigned unused = 0;
        sumPair(c, kZero.data(), errors[0], unused);
        sumPair(c, c.delta1.data(), errors[1], errors[2]);
        sumPair(c, c.delta2.data() + 2, errors[3], errors[4]);
        sumPair(c, c.delta2.data() + 1, errors[5], errors[6]);
        sumPair(c, c.delta2.data(), errors[7], errors[8]);
        sumPair(c, c.shared.data(), errors[9], errors[10]);
        c.delta2[0] = c.delta2[kBatch];
        c.delta2[1] = c.delta2[kBatch + 1];

        unsigned best = 0;
        for (unsigned i = 1; i < 11; ++i)
            if (errors[i] < errors[best])
                best = i;
        if (best == 0)
            return;
        // Odd sums favour a smaller weight, even ones a larger one.
        int& weight = c.weights[(best - 1) / 2];
        if (best % 2 == 1) {
            if (weight >= -16)
                --weight;
        } else if (weight < 16) {
            ++weight;
        }
    }

    std::array<Channel, kMaxChannels> channels_{};
    int channelDelta_ = 0;
};

}  // namespace vorna::pack
