#pragma once

#include "StereoBuffer.h"

#include <cstddef>
#include <vector>

namespace vorna::music {

// The loudness figures a mastering engineer reads off a finished track (EBU R128 / ITU BS.1770).
struct LoudnessSummary {
    double integrated = 0.0;  // LUFS
    double range = 0.0;       // LU, the spread of 3 s loudness over the track
    double truePeak = 0.0;    // dBTP, inter-sample peaks included
};

// Throws std::runtime_error when the meter cannot be set up or the audio is silent.
LoudnessSummary measureLoudness(const StereoBuffer& audio);

// Short-term (3 s window) loudness in LUFS of the window ending at every multiple of `hopFrames`
// (the first full window ends at 3 s); silent windows read -70.
struct ShortTermLoudness {
    std::size_t hopFrames = 0;
    std::size_t firstEnd = 0;  // frame at which value 0's window ends
    std::vector<double> values;
};
ShortTermLoudness measureShortTermLoudness(const StereoBuffer& audio, std::size_t hopFrames);

// The value below which `fraction` (0..1) of `values` lie, interpolated between neighbours.
double percentile(std::vector<double> values, double fraction);

}  // namespace vorna::music
