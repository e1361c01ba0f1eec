#pragma once

#include <vector>

namespace vorna::music {

// The mix bus's glue: a gentle, stereo-linked feed-forward compressor with a soft knee and a
// peak detector whose attack and release shape how fast it reacts. It
// rounds off what the kicks and hits stack up to before the limiter has to, so the limiter
// catches only the fastest peaks and the track keeps its punch at the same loudness.
class BusCompressor {
public:
    struct Settings {
        float thresholdDecibels = -12.0f;
        float ratio = 2.0f;
        float kneeDecibels = 6.0f;
        float attackSeconds = 0.01f;
        float releaseSeconds = 0.15f;
    };

    explicit BusCompressor(const Settings& settings);

    // Compresses a whole stereo signal in place; throws std::invalid_argument when the channels differ in length.
    void process(std::vector<float>& left, std::vector<float>& right) const;

    // Gain reduction in dB (zero or positive) for a detector level in dB.
    float reduction(float levelDecibels) const;

private:
    Settings settings_;
    float attack_;
    float release_;
};

}  // namespace vorna::music
