/*
 * Measures finished audio with libebur128, either as one summary for the whole track or as a
 * series of 3 s loudness values. Both paths create a meter, pass it the samples in order through
 * feed() and then query it. percentile() stands apart and reduces a series of values to one
 * figure.
 */
#include "LoudnessProfile.h"

#include "SampleTime.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace vorna::music {

namespace {

using Meter = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

// The deleter is a small lambda because ebur128_destroy() takes the address of the pointer, not
// the pointer itself.
Meter makeMeter(int mode)
{
    Meter meter(ebur128_init(2, static_cast<unsigned long>(sampleRate), mode),
                [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!meter) {
        throw std::runtime_error("cannot set up the loudness meter (libebur128)");
    }
    return meter;
}

// Passes on frames `from` up to but not including `to`, which must not exceed the buffer's length.
// The caller owns the scratch vector, so its memory is reused from call to call.
void feed(ebur128_state* meter, const StereoBuffer& audio, std::size_t from, std::size_t to,
          std::vector<float>& interleaved)
{
    interleaved.resize(2 * (to - from));
    for (std::size_t i = from; i < to; ++i) {
        interleaved[2 * (i - from)] = audio.left[i];
        interleaved[2 * (i - from) + 1] = audio.right[i];
    }
    if (ebur128_add_frames_float(meter, interleaved.data(), to - from) != EBUR128_SUCCESS) {
        throw std::runtime_error("the loudness meter (libebur128) rejected the audio");
    }
}

}  // namespace

LoudnessSummary measureLoudness(const StereoBuffer& audio)
{
    Meter meter = makeMeter(EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    std::vector<float> interleaved;
    constexpr std::size_t chunk = 8192;
    for (std::size_t start = 0; start < audio.frames(); start += chunk) {
        feed(meter.get(), audio, start, std::min(start + chunk, audio.frames()), interleaved);
    }
    LoudnessSummary summary;
    double left = 0.0, right = 0.0;
    // Silence makes the global loudness minus infinity while the call still succeeds, hence the
    // separate finiteness test.
    if (ebur128_loudness_global(meter.get(), &summary.integrated) != EBUR128_SUCCESS ||
        !std::isfinite(summary.integrated) || ebur128_loudness_range(meter.get(), &summary.range) != EBUR128_SUCCESS ||
        ebur128_true_peak(meter.get(), 0, &left) != EBUR128_SUCCESS ||
        ebur128_true_peak(meter.get(), 1, &right) != EBUR128_SUCCESS) {
        throw std::runtime_error("cannot measure the loudness of the audio (is it silent?)");
    }
    // The floor of 1e-10 keeps the logarithm finite and corresponds to -200 dB.
    summary.truePeak = 20.0 * std::log10(std::max({left, right, 1e-10}));
    return summary;
}

ShortTermLoudness measureShortTermLoudness(const StereoBuffer& audio, std::size_t hopFrames)
{
    if (hopFrames == 0) {
        throw std::invalid_argument("short-term loudness needs a hop of at least one frame");
    }
    Meter meter = makeMeter(EBUR128_MODE_S);
    ShortTermLoudness result;
    result.hopFrames = hopFrames;
    const auto window = static_cast<std::size_t>(3 * sampleRate);
    // Rounds the window up to a whole number of hops: 132300 frames with a hop of 10000 give
    // 140000. Value i then ends at firstEnd + i * hopFrames, and audio shorter than firstEnd
    // yields no values.
    result.firstEnd = (window + hopFrames - 1) / hopFrames * hopFrames;
    std::vector<float> interleaved;
    std::size_t fed = 0;
    for (std::size_t end = result.firstEnd; end <= audio.frames(); end += hopFrames) {
        // The meter remembers the earlier frames, so each step feeds only the new ones.
        feed(meter.get(), audio, fed, end, interleaved);
        fed = end;
        double loudness = 0.0;
        if (ebur128_loudness_shortterm(meter.get(), &loudness) != EBUR128_SUCCESS) {
            throw std::runtime_error("the loudness meter (libebur128) cannot give the short-term loudness");
        }
        result.values.push_back(std::isfinite(loudness) ? std::max(loudness, -70.0) : -70.0);
    }
    return result;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        throw std::invalid_argument("percentile of no values");
    }
    std::sort(values.begin(), values.end());
    // For 10, 20, 30, 40 and a fraction of 0.5 the position is 1.5, giving 25. At fraction 1
    // `above` is capped at the last element.
    const double position = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (position - static_cast<double>(below)) * (values[above] - values[below]);
}

}  // namespace vorna::music
