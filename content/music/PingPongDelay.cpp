/*
 * Two delay lines of equal length share one index, and each feeds the other through a filter. An
 * impulse comes out left after one delay, right after two and left again after three, scaled by
 * the feedback at each crossing.
 */
#include "PingPongDelay.h"

#include <algorithm>

namespace vorna::music {

PingPongDelay::PingPongDelay(std::int64_t delaySamples, float feedback)
    : left_(static_cast<std::size_t>(std::max<std::int64_t>(delaySamples, 1)), 0.0f), right_(left_.size(), 0.0f),
      feedback_(feedback)
{
    toneLeft_.setCutoff(3500.0f);
    toneRight_.setCutoff(3500.0f);
}

void PingPongDelay::process(const float* input, float* left, float* right, int frames)
{
    for (int i = 0; i < frames; ++i) {
        // Both slots are read before either is overwritten, since each write needs the other
        // side's old value.
        const float echoLeft = left_[index_];
        const float echoRight = right_[index_];
        // The dry signal enters on the left only; the feedback crosses over, so repeats alternate.
        left_[index_] = input[i] + toneLeft_.process(echoRight * feedback_);
        right_[index_] = toneRight_.process(echoLeft * feedback_);
        left[i] += echoLeft;
        right[i] += echoRight;
        index_ = index_ + 1 == left_.size() ? 0 : index_ + 1;
    }
}

void PingPongDelay::clear()
{
    std::fill(left_.begin(), left_.end(), 0.0f);
    std::fill(right_.begin(), right_.end(), 0.0f);
    toneLeft_.reset();
    toneRight_.reset();
}

}  // namespace vorna::music
