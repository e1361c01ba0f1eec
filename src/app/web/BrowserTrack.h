#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace vorna {

// The soundtrack as the page decoded it, kept as interleaved stereo for the level meter.
class BrowserTrack {
public:
    // Takes ownership of `samples` (malloc'd by the page): `frames` frames of `channels`
    // interleaved float channels. Stereo is kept as it is; other layouts become stereo (mono on
    // both sides, further channels left out).
    BrowserTrack(float* samples, std::int64_t frames, int channels, int sampleRate);

    std::span<const float> stereo() const { return {samples_.get(), static_cast<std::size_t>(2 * frames_)}; }
    int sampleRate() const { return sampleRate_; }

private:
    struct Free {
        void operator()(float* samples) const;
    };
    std::unique_ptr<float[], Free> samples_;
    std::int64_t frames_;
    int sampleRate_;
};

}  // namespace vorna
