/*
 * Turns a cutoff in hertz and a resonance into filter coefficients, each a-term after the first
 * scaled from the previous.
 */
#include "StateVariableFilter.h"

#include "SampleTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorna::music {

void StateVariableFilter::setCutoff(float hertz, float resonance)
{
    // Staying under half the sample rate keeps tan's argument below pi/2, where it diverges.
    const float nyquistSafe = 0.48f * static_cast<float>(sampleRate);
    const float cutoff = std::clamp(hertz, 10.0f, nyquistSafe);
    g_ = std::tan(std::numbers::pi_v<float> * cutoff / static_cast<float>(sampleRate));
    k_ = 1.0f / std::max(resonance, 0.1f);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

}  // namespace vorna::music
