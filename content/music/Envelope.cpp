/*
 * Steps a level through attack, decay and release, one sample per next() call, until release() or
 * a decay to silence ends it.
 */
#include "Envelope.h"

#include "SampleTime.h"

#include <algorithm>
#include <cmath>

namespace vorna::music {

namespace {

constexpr float silence = 1e-3f;  // -60 dB: lost under the rest of the mix

// Counting at least one sample avoids a division by zero when the time is 0.
float decayFactor(float seconds) { return std::exp(-1.0f / std::max(secondsToSamples(seconds), 1.0f)); }

}  // namespace

Envelope::Envelope(float attack, float decay, float sustain, float release)
    : attackStep_(1.0f / std::max(secondsToSamples(attack), 1.0f)), decayFactor_(decayFactor(decay)),
      sustain_(sustain), releaseFactor_(decayFactor(release))
{
}

void Envelope::release()
{
    // A finished envelope stays finished. Otherwise the release starts from the current level,
    // even in mid-attack, so there is no jump.
    if (stage_ != Stage::Done) {
        stage_ = Stage::Release;
    }
}

float Envelope::next()
{
    switch (stage_) {
    case Stage::Attack:
        level_ += attackStep_;
        if (level_ >= 1.0f) {
            level_ = 1.0f;
            stage_ = Stage::Decay;
        }
        break;
    case Stage::Decay:
        level_ = sustain_ + (level_ - sustain_) * decayFactor_;
        // With a sustain above zero this stage holds until release() is called.
        if (sustain_ <= 0.0f && level_ < silence) {
            stage_ = Stage::Done;
        }
        break;
    case Stage::Release:
        level_ *= releaseFactor_;
        if (level_ < silence) {
            stage_ = Stage::Done;
        }
        break;
    case Stage::Done:
        level_ = 0.0f;
        break;
    }
    return level_;
}

}  // namespace vorna::music
