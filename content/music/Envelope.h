#pragma once

namespace vorna::music {

// Attack-decay-sustain-release envelope: linear attack (a clean, fast rise), exponential decay
// and release (which sound natural and never end in a step).
class Envelope {
public:
    // Times in seconds; decay and release are time constants (the level falls to 37 %).
    Envelope(float attack, float decay, float sustain, float release);

    void release();
    float next();
    // True once the release (or a decay to zero sustain) has faded below audibility.
    bool finished() const { return stage_ == Stage::Done; }

private:
    enum class Stage { Attack, Decay, Release, Done };
    Stage stage_ = Stage::Attack;
    float level_ = 0.0f;
    float attackStep_;
    float decayFactor_;
    float sustain_;
    float releaseFactor_;
};

}  // namespace vorna::music
