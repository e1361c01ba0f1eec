/*
 * Steps a dip envelope sample by sample: trigger() starts a linear climb to 1, after which next()
 * decays it exponentially.
 */
#include "SidechainDucker.h"

#include "SampleTime.h"

#include <algorithm>
#include <cmath>

namespace vorna::music {

SidechainDucker::SidechainDucker(float attackSeconds, float recoverySeconds)
    : attackSamples_(std::max(secondsToSamples(attackSeconds), 1.0f)),
      recoveryFactor_(std::exp(-1.0f / secondsToSamples(recoverySeconds)))
{
}

void SidechainDucker::trigger()
{
    attackFrom_ = depth_;
    attackAge_ = 0.0f;
}

float SidechainDucker::next()
{
    if (attackAge_ >= 0.0f) {
        depth_ = attackFrom_ + (1.0f - attackFrom_) * (attackAge_ / attackSamples_);
        attackAge_ += 1.0f;
        // The strict comparison lets the ramp reach its end: a 4-sample attack from 0 yields 0,
        // 0.25, 0.5, 0.75, 1.
        if (attackAge_ > attackSamples_) {
            attackAge_ = -1.0f;
        }
    } else {
        depth_ *= recoveryFactor_;
    }
    return depth_;
}

}  // namespace vorna::music
