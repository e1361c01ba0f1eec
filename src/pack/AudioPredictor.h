#pragma once

#include <algorithm>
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
    static constexpr unsigned maxChannels = 4;

    void reset()
    {
        channels_ = {};
        channelDelta_ = 0;
    }

    // Turns a decoded symbol into the output byte of the channel.
    std::uint8_t decode(unsigned channel, unsigned delta)
    {
        Channel& c = channels_[channel];
        return step(c, [&](std::size_t slot) { return decodeAt(c, channelDelta_, slot, delta); });
    }

    // Turns a plain byte into the symbol that decodes to it.
    unsigned encode(unsigned channel, std::uint8_t byte)
    {
        Channel& c = channels_[channel];
        unsigned delta = 0;
        step(c, [&](std::size_t slot) {
            return predict(c, channelDelta_, slot, [&delta, byte](int prediction) {
                delta = static_cast<unsigned>(prediction - byte) & 0xFFu;
                return delta;
            });
        });
        return delta;
    }

    // Whether decodeFrames may go on from here: the next byte is channel 0's and the channels
    // are all at the same point of their batch, as they are unless the channel count changed.
    bool framesAligned(unsigned channel, unsigned channels) const
    {
        if (channel != 0)
            return false;
        for (unsigned c = 1; c < channels; ++c)
            if ((channels_[c].byteCount - channels_[0].byteCount) % batchSize != 0)
                return false;
        return true;
    }

    // The same bytes as decode() for frames of one byte per channel, channel 0 first, but with
    // the channel of every byte known in advance and one batch count for all channels. The
    // symbols come from source:
    //   source.fill()     before every codesPerFill symbols; false stops before the frame;
    //   source.symbol(c)  the symbol of channel c's next byte, or a negative number to stop
    //                     before that byte. Codes of up to 10 bits may rely on the last fill;
    //                     the source refills itself for longer ones.
    // Returns the bytes written to out: frames * Channels unless the source stopped.
    template <unsigned Channels, typename Source>
    std::size_t decodeFrames(std::size_t frames, std::uint8_t* __restrict out, Source& caller)
    {
        static_assert(Channels >= 1 && Channels <= maxChannels);
        constexpr unsigned framesPerFill = Channels >= 3 ? 1 : codesPerFill / Channels;
        static_assert(batchSize % framesPerFill == 0);
        // Local copies: the source and the shared delta can live in registers (the caller's could
        // change with every store into the channels), and the channels sit at fixed places.
        Source source = caller;
        int shared = channelDelta_;
        std::array<Channel, Channels> channels;
        std::copy_n(channels_.begin(), Channels, channels.begin());
        std::size_t slot = channels[0].byteCount % batchSize;
        std::uint8_t* const end = out + frames * Channels;
        std::uint8_t* frame = out;
        unsigned partial = 0;  // bytes of the frame the source stopped in
        bool stopped = !source.fill();
        while (!stopped && frame != end) {
            std::uint8_t* const begin = frame;
            std::uint8_t* const batchEnd = std::min<std::uint8_t*>(end, frame + (batchSize - slot) * Channels);
            for (; frame != batchEnd; frame += Channels, ++slot) {
                if (slot % framesPerFill == 0 && !source.fill()) {
                    stopped = true;
                    break;
                }
                // Fully unrolled, so that every channel's tables and state sit at fixed places.
#pragma GCC unroll 4
                for (unsigned c = 0; c < Channels; ++c) {
                    const int symbol = source.symbol(c);
                    if (symbol < 0) {
                        partial = c;
                        stopped = true;
                        break;
                    }
                    frame[c] = decodeAt(channels[c], shared, slot, static_cast<unsigned>(symbol));
                }
                if (stopped)
                    break;
            }
            const auto framesDone = static_cast<std::uint32_t>((frame - begin) / Channels);
            for (unsigned c = 0; c < Channels; ++c)
                channels[c].byteCount += framesDone + (c < partial ? 1 : 0);
            // A channel's weights are next used at its byte in the following frame, so the
            // channels of a frame adapt together at its end.
            if (slot == batchSize) {
                for (unsigned c = 0; c < Channels; ++c)
                    adaptWeights(channels[c]);
                slot = 0;
            } else if (slot == batchSize - 1) {
                for (unsigned c = 0; c < partial; ++c)
                    adaptWeights(channels[c]);
            }
        }
        std::copy_n(channels.begin(), Channels, channels_.begin());
        channelDelta_ = shared;
        caller = source;
        return static_cast<std::size_t>(frame - out) + partial;
    }

private:
    static constexpr unsigned codesPerFill = 4;
    // The weights adapt every 32 bytes of a channel to whichever of eleven error sums is smallest.
    // Rather than updating eleven sums per byte, each byte's terms are kept and the sums are
    // formed for the whole batch of 32 at once (AudioPredictor.cpp).
    static constexpr unsigned batchSize = 32;
    // D1 of the batch's bytes is kept behind the last three of the previous batch: D2, D3 and
    // D4 of a byte are differences of its D1 and the three before.
    static constexpr unsigned historySize = 8;

    struct Channel {
        // The prediction weighs D1 to D4 and the channel delta; with D2 to D4 written out as
        // differences of D1 and the three before, the weights become these factors of D1, the
        // three earlier D1 and the channel delta, formed once per batch.
        std::array<int, 5> weights{};
        std::array<int, 5> factors{};
        int lastDelta = 0;  // D1 of the channel's next byte
        std::uint32_t byteCount = 0;
        int lastByte = 0;  // keeps the full difference, not only its low 8 bits
        // This batch's terms, each at its slot (D1 historySize further on): the delta symbol as a
        // signed byte (the error term D is 8 times it), the channel delta and D1, all bytes.
        std::array<std::int8_t, batchSize> deltas{};
        std::array<std::int8_t, batchSize> shared{};
        std::array<std::int8_t, historySize + batchSize> delta1{};
    };

    // One byte of a channel at slot of its batch: the prediction from the channel's last bytes
    // and the shared delta, then the byte, prediction - deltaFor(prediction).
    template <typename DeltaFor>
    static std::uint8_t predict(Channel& c, int& channelDelta, std::size_t slot, DeltaFor deltaFor)
    {
        const int d1 = c.lastDelta;
        const int p1 = c.delta1[historySize + slot - 1];
        const int p2 = c.delta1[historySize + slot - 2];
        const int p3 = c.delta1[historySize + slot - 3];
        // The shared delta comes from the byte just before, so its product is added last.
        const int own = 8 * c.lastByte + c.factors[0] * d1 + c.factors[1] * p1 + c.factors[2] * p2 + c.factors[3] * p3;
        const int prediction = ((own + c.factors[4] * channelDelta) >> 3) & 0xFF;
        const unsigned delta = deltaFor(prediction);
        const int value = prediction - static_cast<int>(delta);

        c.deltas[slot] = static_cast<std::int8_t>(static_cast<std::uint8_t>(delta));
        c.delta1[historySize + slot] = static_cast<std::int8_t>(d1);
        c.shared[slot] = static_cast<std::int8_t>(channelDelta);

        c.lastDelta = static_cast<std::int8_t>(static_cast<std::uint8_t>(value - c.lastByte));
        channelDelta = c.lastDelta;
        c.lastByte = value;
        return static_cast<std::uint8_t>(value);
    }

    // predict() with the delta known beforehand, as when decoding: the same arithmetic in an
    // order that gives the next byte's shared delta in as few steps after this one's as it can,
    // since that chain runs through every byte. With s the weighted terms without the last byte,
    // t = (s - 8 * delta) >> 3 equals prediction - delta - last byte up to a multiple of 256, so
    // its low byte is the new delta, and the prediction is the low byte of t + delta + last byte.
    static std::uint8_t decodeAt(Channel& c, int& channelDelta, std::size_t slot, unsigned delta)
    {
        const int d1 = c.lastDelta;
        const int p1 = c.delta1[historySize + slot - 1];
        const int p2 = c.delta1[historySize + slot - 2];
        const int p3 = c.delta1[historySize + slot - 3];
        const int signedDelta = static_cast<int>(delta);
        const int own = c.factors[0] * d1 + c.factors[1] * p1 + c.factors[2] * p2 + c.factors[3] * p3 - 8 * signedDelta;
        const int t = (own + c.factors[4] * channelDelta) >> 3;
        const int value = ((t + signedDelta + c.lastByte) & 0xFF) - signedDelta;

        c.deltas[slot] = static_cast<std::int8_t>(static_cast<std::uint8_t>(delta));
        c.delta1[historySize + slot] = static_cast<std::int8_t>(d1);
        c.shared[slot] = static_cast<std::int8_t>(channelDelta);

        c.lastDelta = static_cast<std::int8_t>(static_cast<std::uint8_t>(t));
        channelDelta = c.lastDelta;
        c.lastByte = value;
        return static_cast<std::uint8_t>(value);
    }

    // One byte of a channel: byteAt(slot) at its place in the batch, then the weights adapt when
    // the batch is full.
    template <typename ByteAt>
    static std::uint8_t step(Channel& c, ByteAt byteAt)
    {
        const unsigned slot = c.byteCount++ % batchSize;
        const std::uint8_t byte = byteAt(slot);
        if (slot == batchSize - 1) [[unlikely]]
            adaptWeights(c);
        return byte;
    }

    static void adaptWeights(Channel& c);
    struct Adaptation;  // its versions per instruction set (AudioPredictor.cpp)

    std::array<Channel, maxChannels> channels_{};
    int channelDelta_ = 0;
};

}  // namespace vorna::pack
