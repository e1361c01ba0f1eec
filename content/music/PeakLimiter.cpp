#include "PeakLimiter.h"

#include "SampleTime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorna::music {

PeakLimiter::PeakLimiter(float ceiling, int lookAheadSamples, float releaseSeconds)
    : ceiling_(ceiling), lookAhead_(std::max(lookAheadSamples, 1)),
      releaseFactor_(std::exp(-1.0f / std::max(secondsToSamples(releaseSeconds), 1.0f)))
{
    if (!(ceiling > 0.0f)) {
        throw std::invalid_argument("limiter ceiling must be positive");
    }
}

void PeakLimiter::process(std::vector<float>& left, std::vector<float>& right) const
{
    if (left.size() != right.size()) {
        throw std::invalid_argument("limiter channels differ in length");
    }
    const std::size_t count = left.size();
    const std::size_t window = static_cast<std::size_t>(lookAhead_);
    // Float rounding in the average must not let a peak slip a hair over the ceiling.
    const float target = ceiling_ * 0.9999f;

    // required[n]: the gain sample n needs. held[n]: minimum of required over [n - window + 1, n],
    // with the release applied; every held value in the averaging window of a peak is at most
    // that peak's required gain, so the average is too.
    std::vector<float> held(count);
    std::deque<std::size_t> minima;  // indices with increasing required gain
    std::vector<float> required(count);
    float released = 1.0f;
    for (std::size_t n = 0; n < count; ++n) {
        const float peak = std::max(std::fabs(left[n]), std::fabs(right[n]));
        required[n] = peak > target ? target / peak : 1.0f;
        while (!minima.empty() && required[minima.back()] >= required[n]) {
            minima.pop_back();
        }
        minima.push_back(n);
        if (minima.front() + window <= n) {
            minima.pop_front();
        }
        released = 1.0f - (1.0f - released) * releaseFactor_;
        released = std::min(released, required[minima.front()]);
        held[n] = released;
    }

    // Output sample n uses the average of held[n .. n + window - 1]; beyond the end the
    // signal is silent and needs no reduction.
    double sum = 0.0;
    for (std::size_t n = 0; n < std::min(window, count); ++n) {
        sum += held[n];
    }
    for (std::size_t n = 0; n < count; ++n) {
        const float gain = static_cast<float>(sum / static_cast<double>(window));
        left[n] *= gain;
        right[n] *= gain;
        sum -= held[n];
        sum += n + window < count ? held[n + window] : 1.0;
    }
}

}  // namespace vorna::music
