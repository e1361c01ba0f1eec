#pragma once

#include "StateVariableFilter.h"

#include <cstdint>
#include <vector>

namespace vorna::music {

// Echoes that bounce between left and right, each repeat a little darker than the one before.
class PingPongDelay {
public:
    PingPongDelay(std::int64_t delaySamples, float feedback);

    // Mono in, wet stereo added to left/right.
    void process(const float* input, float* left, float* right, int frames);
    void clear();

private:
    std::vector<float> left_, right_;
    std::size_t index_ = 0;
    float feedback_;
    StateVariableFilter toneLeft_, toneRight_;
};

}  // namespace vorna::music
