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
    // that peak's required gain, so the average is too. The signal continues with `window`
    // silent samples so the last peaks are covered like all others.
    const std::size_t extended = count + window;
    std::vector<float> required(extended, 1.0f);
    std::vector<float> held(extended);
    std::deque<std::size_t> minima;  // indices whose required gain increases front to back
    float released = 1.0f;
    for (std::size_t n = 0; n < extended; ++n) {
        if (n < count) {
            const float peak = std::max(std::fabs(left[n]), std::fabs(right[n]));
            required[n] = peak > target ? target / peak : 1.0f;
        }
        while (!minima.empty() && required[minima.back()] >= required[n]) {
            minima.pop_back();
        }
        minima.push_back(n);
        if (minima.front() + window <= n) {
            minima.pop_front();
        }
        released = std::min(1.0f - (1.0f - released) * releaseFactor_, required[minima.front()]);
        held[n] = released;
    }

    // Output sample n takes the average of held[n .. n + window - 1].
    double sum = 0.0;
    for (std::size_t n = 0; n < window; ++n) {
        sum += held[n];
    }
    for (std::size_t n = 0; n < count; ++n) {
        const auto gain = static_cast<float>(sum / static_cast<double>(window));
        left[n] *= gain;
        right[n] *= gain;
        sum += static_cast<double>(held[n + window]) - static_cast<double>(held[n]);
    }
}

}  // namespace vorna::music
