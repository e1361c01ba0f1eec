/*
 * Raises or lowers a mix to a target loudness by trial. master() measures the mix, applies a gain,
 * runs the compressor and the limiter, measures again and corrects the gain by the remaining
 * error. integratedLoudness() supplies every measurement and throws on silence, which stops
 * master() before it has changed the mix.
 */
#include "Mastering.h"

#include "BusCompressor.h"
#include "PeakLimiter.h"
#include "SampleTime.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace vorna::music {

namespace {

constexpr int lookAheadSamples = 132;  // 3 ms: fast enough for kick transients
constexpr float releaseSeconds = 0.08f;
constexpr int maxPasses = 4;
constexpr double tolerance = 0.2;  // LU; well below what anyone hears

// This is the largest stored sample; peaks between samples are not estimated.
float peakOf(const StereoBuffer& buffer)
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
        peak = std::max({peak, std::fabs(buffer.left[i]), std::fabs(buffer.right[i])});
    }
    return peak;
}

}  // namespace

double integratedLoudness(const StereoBuffer& buffer)
{
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
        ebur128_init(2, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!state) {
        throw std::runtime_error("cannot set up the loudness meter (libebur128)");
    }
    constexpr std::size_t chunk = 4096;
    std::vector<float> interleaved(chunk * 2);
    // The last chunk may be shorter, and only its valid part of the scratch buffer is passed on.
    for (std::size_t start = 0; start < buffer.frames(); start += chunk) {
        const std::size_t frames = std::min(chunk, buffer.frames() - start);
        for (std::size_t i = 0; i < frames; ++i) {
            interleaved[2 * i] = buffer.left[start + i];
            interleaved[2 * i + 1] = buffer.right[start + i];
        }
        if (ebur128_add_frames_float(state.get(), interleaved.data(), frames) != EBUR128_SUCCESS) {
            throw std::runtime_error("the loudness meter (libebur128) rejected the audio");
        }
    }
    double loudness = 0.0;
    if (ebur128_loudness_global(state.get(), &loudness) != EBUR128_SUCCESS || !std::isfinite(loudness)) {
        throw std::runtime_error("cannot measure the loudness of the mix (is it silent?)");
    }
    return loudness;
}

MasteringReport master(StereoBuffer& mix, double targetLufs, float ceiling)
{
    const PeakLimiter limiter(ceiling, lookAheadSamples, releaseSeconds);
    // The attack lets a kick's first few milliseconds through, so the hits keep their edge.
    const BusCompressor compressor({.thresholdDecibels = -8.0f,
                                    .ratio = 1.6f,
                                    .kneeDecibels = 6.0f,
                                    .attackSeconds = 0.01f,
                                    .releaseSeconds = 0.15f});
    double gainDecibels = targetLufs - integratedLoudness(mix);
    StereoBuffer result;
    double loudness = 0.0;
    for (int pass = 0; pass < maxPasses; ++pass) {
        const float gain = decibelsToGain(static_cast<float>(gainDecibels));
        // Every pass starts again from the untouched mix; otherwise gain, compression and limiting
        // would pile up from pass to pass.
        result = mix;
        for (std::size_t i = 0; i < result.frames(); ++i) {
            result.left[i] *= gain;
            result.right[i] *= gain;
        }
        compressor.process(result.left, result.right);
        limiter.process(result.left, result.right);
        loudness = integratedLoudness(result);
        if (std::fabs(loudness - targetLufs) < tolerance) {
            break;
        }
        // With a mix at -20 and a target of -14 the first gain is 6 dB. If the result then
        // measures -14.8, the next pass uses 6.8 dB.
        gainDecibels += targetLufs - loudness;
    }
    // The last result is kept even if it is still outside the tolerance, and the reported loudness
    // shows by how much. The peak has to be read from mix, as result has been moved from.
    mix = std::move(result);
    return {loudness, static_cast<float>(gainDecibels), peakOf(mix)};
}

}  // namespace vorna::music
