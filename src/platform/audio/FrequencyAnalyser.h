#pragma once

#include "platform/audio/RealFft.h"

#include <cstddef>
#include <span>
#include <vector>

namespace vorna::audio {

// Magnitude spectrum of one channel of interleaved audio: a real FFT of 2 × bins samples under a
// triangle (Bartlett) window. Bin k is centred on k × rate / (2 × bins), so the bins span 0 Hz up
// to just below the Nyquist frequency. Magnitudes are single-sided amplitudes corrected for the
// window's gain: a sine of amplitude A centred on a bin reads A there (a constant offset A reads
// A in bin 0), so the level of full-scale music times the playback volume is about the volume.
// Analysing allocates nothing.
class FrequencyAnalyser {
public:
    explicit FrequencyAnalyser(std::size_t bins);
    ~FrequencyAnalyser();
    FrequencyAnalyser(const FrequencyAnalyser&) = delete;
    FrequencyAnalyser& operator=(const FrequencyAnalyser&) = delete;

    std::size_t bins() const { return bins_; }
    // Frames one analysis takes.
    std::size_t windowFrames() const { return 2 * bins_; }

    // `interleaved` holds windowFrames() frames of `channels` channels; writes bins() magnitudes
    // of `channel` into `magnitudes`.
    void analyse(std::span<const float> interleaved, int channels, int channel, std::span<float> magnitudes);

private:
    std::size_t bins_;
    RealFft fft_;
    std::vector<float> window_;
    std::vector<float> input_;
    std::vector<float> output_;  // bins + 1 complex values, interleaved real/imaginary
    float scale_;
};

}  // namespace vorna::audio
