#pragma once

#include <cmath>
#include <cstdint>

namespace vorna::music {

inline constexpr int sampleRate = 44100;
inline constexpr double beatsPerMinute = 125.0;
// 0.48 s at 44.1 kHz is a whole number of samples, so every beat of the show starts exactly on
// a sample and the picture's beat clock and the music never drift apart.
inline constexpr std::int64_t samplesPerBeat = 21168;
static_assert(samplesPerBeat * beatsPerMinute == 60.0 * sampleRate);

// Fractional beats (triplets, stutters) round to the nearest sample.
inline std::int64_t beatToSample(double beat)
{
    return std::llround(beat * static_cast<double>(samplesPerBeat));
}

inline float secondsToSamples(float seconds) { return seconds * static_cast<float>(sampleRate); }

inline float midiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

inline float decibelsToGain(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

}  // namespace vorna::music
