#pragma once

#include <cstdint>

namespace vorna::music {

// The pumping of dance music: each kick pulls the other instruments down for a moment so the
// kick punches through, and they swell back before the next beat.
class SidechainDucker {
public:
    SidechainDucker(float attackSeconds, float recoverySeconds);

    void trigger();
    // Depth of the dip at this sample, 0 (none) .. 1 (full), then advances one sample.
    float next();

private:
    float attackSamples_;
    float recoveryFactor_;
    float depth_ = 0.0f;
    float attackFrom_ = 0.0f;  // a retrigger ramps from the current depth, so it never jumps
    float attackAge_ = -1.0f;  // samples into the attack; negative once recovering
};

}  // namespace vorna::music
