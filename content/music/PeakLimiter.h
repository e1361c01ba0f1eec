#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace vorna::music {

// Look-ahead brick-wall limiter. For every sample it knows the gain that would bring that sample
// to the ceiling; it holds the smallest such gain over the look-ahead window and smooths it with
// a moving average of the same length, so the gain has fully arrived when a peak passes and no
// output sample can exceed the ceiling. Gain recovers with an exponential release.
class PeakLimiter {
public:
    PeakLimiter(float ceiling, int lookAheadSamples, float releaseSeconds);

    // Limits a whole stereo signal in place. The output is aligned with the input (the
    // look-ahead latency is removed).
    void process(std::vector<float>& left, std::vector<float>& right) const;

    int lookAhead() const { return lookAhead_; }

private:
    float ceiling_;
    int lookAhead_;
    float releaseFactor_;
};

}  // namespace vorna::music
