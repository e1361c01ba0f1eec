#pragma once

#include <cmath>
#include <numbers>

namespace vorna::music {

namespace detail {

// Residual of a unit step smoothed over one sample either side of the jump at phase 0.
inline float polyBlep(float phase, float increment)
{
    if (phase < increment) {
        const float t = phase / increment;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - increment) {
        const float t = (phase - 1.0f) / increment;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

}  // namespace detail

enum class Waveform { Sine, Saw, Square };

// Naive saw and square waves fold their upper harmonics back below Nyquist as audible whistles;
// the polynomial band-limited step (PolyBLEP) rounds each discontinuity over one sample, which
// removes most of that aliasing at the cost of a few multiplications.
class Oscillator {
public:
    explicit Oscillator(Waveform waveform = Waveform::Sine, float phase = 0.0f);

    void setFrequency(float hertz);
    // Inline: the synthesiser spends most of its time here.
    float next()
    {
        float value = 0.0f;
        switch (waveform_) {
        case Waveform::Sine:
            value = std::sin(2.0f * std::numbers::pi_v<float> * phase_);
            break;
        case Waveform::Saw:
            value = 2.0f * phase_ - 1.0f - detail::polyBlep(phase_, increment_);
            break;
        case Waveform::Square: {
            float falling = phase_ + 0.5f;
            if (falling >= 1.0f) {
                falling -= 1.0f;
            }
            value = (phase_ < 0.5f ? 1.0f : -1.0f) + detail::polyBlep(phase_, increment_) -
                    detail::polyBlep(falling, increment_);
            break;
        }
        }
        phase_ += increment_;
        if (phase_ >= 1.0f) {
            phase_ -= 1.0f;
        }
        return value;
    }

private:
    Waveform waveform_;
    float phase_;  // 0..1
    float increment_ = 0.0f;
};

}  // namespace vorna::music
