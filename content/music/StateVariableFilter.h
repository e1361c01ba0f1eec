#pragma once

namespace vorna::music {

// Trapezoidal-integration state-variable filter: stays stable and in tune while its cutoff is
// swept every few samples, which the synth voices do constantly.
class StateVariableFilter {
public:
    enum class Mode { LowPass, BandPass, HighPass };

    explicit StateVariableFilter(Mode mode = Mode::LowPass) : mode_(mode) {}

    // resonance is Q: 0.707 is flat, larger values ring at the cutoff.
    void setCutoff(float hertz, float resonance = 0.707f);
    float process(float input)
    {
        const float v3 = input - state2_;
        const float v1 = a1_ * state1_ + a2_ * v3;
        const float v2 = state2_ + a2_ * state1_ + a3_ * v3;
        state1_ = 2.0f * v1 - state1_;
        state2_ = 2.0f * v2 - state2_;
        switch (mode_) {
        case Mode::LowPass:
            return v2;
        case Mode::BandPass:
            return v1;
        case Mode::HighPass:
            return input - k_ * v1 - v2;
        }
        return v2;
    }
    void reset() { state1_ = state2_ = 0.0f; }

private:
    Mode mode_;
    float g_ = 0.0f, k_ = 1.4142f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float state1_ = 0.0f, state2_ = 0.0f;
};

}  // namespace vorna::music
