#include "app/web/BrowserTrack.h"

#include <cstdlib>
#include <new>

namespace vorna {

void BrowserTrack::Free::operator()(float* samples) const { std::free(samples); }

BrowserTrack::BrowserTrack(float* samples, std::int64_t frames, int channels, int sampleRate)
    : samples_(samples), frames_(frames), sampleRate_(sampleRate)
{
    if (channels == 2) {
        return;
    }
    // The page's buffer is malloc'd, so the stereo copy is too: one deleter for both.
    auto* stereo = static_cast<float*>(std::malloc(static_cast<std::size_t>(2 * frames) * sizeof(float)));
    if (stereo == nullptr) {
        throw std::bad_alloc();
    }
    for (std::int64_t i = 0; i < frames; ++i) {
        const float left = samples[i * channels];
        stereo[2 * i] = left;
        stereo[2 * i + 1] = channels > 1 ? samples[i * channels + 1] : left;
    }
    samples_.reset(stereo);
}

}  // namespace vorna
