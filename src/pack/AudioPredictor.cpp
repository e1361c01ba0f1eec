#include "pack/AudioPredictor.h"

#include <cstdlib>

namespace vorna::pack {

void AudioPredictor::reset()
{
    channels_ = {};
    channelDelta_ = 0;
}

int AudioPredictor::predict(unsigned channel)
{
    Channel& c = channels_[channel];
    ++c.byteCount;
    c.d4 = c.d3;
    c.d3 = c.d2;
    c.d2 = c.lastDelta - c.d1;
    c.d1 = c.lastDelta;
    const int sum = 8 * c.lastByte + c.weights[0] * c.d1 + c.weights[1] * c.d2 + c.weights[2] * c.d3 +
                    c.weights[3] * c.d4 + c.weights[4] * channelDelta_;
    return (sum >> 3) & 0xFF;
}

std::uint8_t AudioPredictor::finish(unsigned channel, int prediction, unsigned delta)
{
    Channel& c = channels_[channel];
    const int value = prediction - static_cast<int>(delta);
    const int d = static_cast<std::int8_t>(static_cast<std::uint8_t>(delta)) * 8;
    const int terms[11] = {d,          d - c.d1, d + c.d1, d - c.d2, d + c.d2,           d - c.d3,
                           d + c.d3,   d - c.d4, d + c.d4, d - channelDelta_, d + channelDelta_};
    for (unsigned i = 0; i < 11; ++i)
        c.errors[i] += static_cast<std::uint32_t>(std::abs(terms[i]));

    c.lastDelta = static_cast<std::int8_t>(static_cast<std::uint8_t>(value - c.lastByte));
    channelDelta_ = c.lastDelta;
    c.lastByte = value;
    if ((c.byteCount & 0x1F) == 0)
        adaptWeights(c);
    return static_cast<std::uint8_t>(value);
}

void AudioPredictor::adaptWeights(Channel& c)
{
    unsigned best = 0;
    for (unsigned i = 1; i < 11; ++i)
        if (c.errors[i] < c.errors[best])
            best = i;
    c.errors.fill(0);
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

}  // namespace vorna::pack
