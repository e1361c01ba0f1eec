#pragma once

#include "StereoBuffer.h"

#include <array>
#include <cstddef>

namespace vorna::music {

// Octave bands centred on 1 kHz x 2^k, from 31 Hz (k = -5) to 16 kHz (k = 4): the tonal balance
// a producer compares against reference mixes.
inline constexpr std::size_t octaveBandCount = 10;
inline constexpr std::size_t referenceOctave = 5;  // the 1 kHz band
double octaveCentre(std::size_t band);

// Power in each octave band of the mid (L+R) signal between two frames, in dB relative to the
// 1 kHz band (which therefore reads 0). Averaged Hann-windowed spectra; throws
// std::invalid_argument when the stretch is shorter than one analysis window.
std::array<double, octaveBandCount> octaveBalance(const StereoBuffer& audio, std::size_t from, std::size_t to);

}  // namespace vorna::music
