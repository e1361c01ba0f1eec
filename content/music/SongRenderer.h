#pragma once

#include "Score.h"
#include "StereoBuffer.h"

#include <functional>

namespace vorna::music {

// Plays a score into a floating-point stereo mix: starts every note on its exact sample, routes
// the voices to their buses, ducks the melodic buses under the kick, feeds the reverb and the
// echo, and cuts everything dead inside the score's silences. No limiting: that is mastering.
class SongRenderer {
public:
    using Progress = std::function<void(double fraction)>;

    StereoBuffer render(const Score& score, const Progress& progress = {}) const;
};

}  // namespace vorna::music
