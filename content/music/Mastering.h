#pragma once

#include "StereoBuffer.h"

namespace vorna::music {

struct MasteringReport {
    double loudness;  // integrated loudness after mastering, LUFS
    float gainDecibels;  // gain applied before the limiter
    float peak;      // largest absolute sample after mastering
};

// Brings the mix to a target integrated loudness (EBU R128) with a gain in front of a gentle bus
// compressor and a look-ahead limiter. The limiter takes a little loudness off the peaks, so the gain is
// corrected against the measured result a few times.
MasteringReport master(StereoBuffer& mix, double targetLufs, float ceiling);

// Integrated loudness of a stereo buffer in LUFS; throws std::runtime_error if it cannot be measured.
double integratedLoudness(const StereoBuffer& buffer);

}  // namespace vorna::music
