#pragma once

#include "platform/audio/FrequencyAnalyser.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorna {

// How loud the music is across the spectrum, as one number that drives the picture's brightness
// pulse: the 128-bin magnitude spectra of both channels (triangle window) summed over every bin
// but the top one, times 40 / 256.
class MusicLevel {
public:
    static constexpr std::size_t bins = 128;
    static constexpr std::size_t windowFrames = 2 * bins;

    MusicLevel();

    // `window`: windowFrames interleaved stereo frames, oldest first.
    float measure(std::span<const float> window);

    // The level heard once playback of a whole interleaved stereo `track` has reached `seconds`:
    // the windowFrames frames just before that point, at `volume` (silence outside the track).
    float measureAt(std::span<const float> track, int sampleRate, double seconds, float volume)
    {
        return measureAt(track, 0, sampleRate, seconds, volume);
    }
    // The same from the part of the track that starts at frame `partStart`: frames outside it
    // count as silence.
    float measureAt(std::span<const float> part, std::int64_t partStart, int sampleRate, double seconds, float volume);
    // The frame just after the window measured at `seconds`.
    static std::int64_t windowEnd(int sampleRate, double seconds);

    // The level of two spectra.
    static float combine(std::span<const float, bins> left, std::span<const float, bins> right);

private:
    audio::FrequencyAnalyser analyser_;
    std::array<float, bins> left_{};
    std::array<float, bins> right_{};
    std::array<float, 2 * windowFrames> window_{};
};

}  // namespace vorna
