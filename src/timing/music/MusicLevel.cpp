/*
 * Reduces a window of stereo sound to one loudness number. measureAt() cuts the window out of
 * decoded samples and passes it to measure(), which analyses each channel and hands both spectra
 * to combine(). The buffers are members reused between calls, so one object must not measure on
 * two threads at once.
 */
#include "timing/music/MusicLevel.h"

#include <cmath>
#include <cstdint>

namespace vorna {

MusicLevel::MusicLevel() : analyser_(bins) {}

float MusicLevel::measure(std::span<const float> window)
{
    analyser_.analyse(window, 2, 0, left_);
    analyser_.analyse(window, 2, 1, right_);
    return combine(left_, right_);
}

float MusicLevel::measureAt(std::span<const float> part, std::int64_t partStart, int sampleRate, double seconds,
                            float volume)
{
    const auto frames = static_cast<std::int64_t>(part.size() / 2);
    // At 44100 frames per second and 1 second the window covers frames 43844 to 44099.
    const std::int64_t start = windowEnd(sampleRate, seconds) - static_cast<std::int64_t>(windowFrames);
    for (std::size_t i = 0; i < windowFrames; ++i) {
        const std::int64_t frame = start + static_cast<std::int64_t>(i) - partStart;
        const bool inside = frame >= 0 && frame < frames;
        for (std::size_t c = 0; c < 2; ++c) {
            window_[2 * i + c] = inside ? part[static_cast<std::size_t>(frame) * 2 + c] * volume : 0.0f;
        }
    }
    return measure(window_);
}

std::int64_t MusicLevel::windowEnd(int sampleRate, double seconds)
{
    return static_cast<std::int64_t>(std::floor(seconds * sampleRate));
}

float MusicLevel::combine(std::span<const float, bins> left, std::span<const float, bins> right)
{
    long double sum = 0.0L;
    for (std::size_t i = 0; i + 1 < bins; ++i) {
        sum += static_cast<long double>(left[i]) + static_cast<long double>(right[i]);
    }
    // If all 254 summed values are 1, the level is 254 * 40 / 256 = 39.6875.
    return static_cast<float>(sum * 0.00390625L * 40.0L);
}

}  // namespace vorna
