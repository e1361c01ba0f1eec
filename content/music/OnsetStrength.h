#pragma once

#include "StereoBuffer.h"

#include <array>
#include <span>
#include <vector>

namespace vorna::music {

// How sharply sound sets in, measured the way a listener hears a hit: the energy of the kick's band and of
// the band where crashes, snares and stabs live, per 10 ms hop (a beat is exactly 48 hops).
struct BandEnergy {
    static constexpr std::size_t hop = 441;
    std::vector<double> low;   // below 150 Hz
    std::vector<double> high;  // above 2 kHz
};

BandEnergy measureBands(const StereoBuffer& audio);

// Strongest rise of energy within a few hops of the beat (MP3 frames and soft attacks smear an onset over a
// couple of hops), relative to the average energy of the surrounding bars.
double onsetStrength(const std::vector<double>& energy, double beat);

// The onset at `beat` over the median onset of the whole beats within four beats of it that carry no accent
// of their own (none of `accents` within 0.7 beats): how far a hit stands out.
double accentContrast(const std::vector<double>& energy, double beat, std::span<const double> accents);

// Spectral flux over octave bands from 60 Hz to 8 kHz, per hop: the summed rise of every band's
// compressed energy, which is how loud a new sound sets in across the whole spectrum.
std::vector<double> measureFlux(const StereoBuffer& audio);

// The flux at `beat` over the mean flux of the other whole beats within four beats of it: how far
// a beat's attack rises above its neighbours', whatever plays on them.
double fluxContrast(const std::vector<double>& flux, double beat);

// Level in dB of eight octave bands from 62.5 Hz to 8 kHz, per hop.
inline constexpr std::size_t levelBandCount = 8;
using BandLevels = std::vector<std::array<float, levelBandCount>>;
BandLevels measureBandLevels(const StereoBuffer& audio);

// Onsets a listener would count between two beats, per second: moments where some band that is
// not masked by a much louder one jumps by 9 dB or more over its quietest of the last 30 ms (within 20 dB of the
// loudest band), at most one per 100 ms.
double onsetDensity(const BandLevels& levels, double fromBeat, double toBeat);

// Largest absolute sample of either channel in the first `seconds` after `beat`: whether a hit
// arrives at full force or fades in.
float attackPeak(const StereoBuffer& audio, double beat, double seconds);

}  // namespace vorna::music
