#include "Oscillator.h"
#include "SampleTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace vorna::music;

namespace {

// Amplitude of the component at `hertz` (single-bin DFT over a whole number of cycles).
double amplitudeAt(const std::vector<float>& signal, double hertz)
{
    double re = 0.0, im = 0.0;
    for (std::size_t n = 0; n < signal.size(); ++n) {
        const double angle = 2.0 * std::numbers::pi * hertz * static_cast<double>(n) / sampleRate;
        re += signal[n] * std::cos(angle);
        im += signal[n] * std::sin(angle);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(signal.size());
}

std::vector<float> oneSecondOf(Waveform waveform, float hertz)
{
    Oscillator oscillator(waveform);
    oscillator.setFrequency(hertz);
    std::vector<float> signal(sampleRate);
    for (float& sample : signal) {
        sample = oscillator.next();
    }
    return signal;
}

}  // namespace

TEST(Oscillator, SawAndSquareKeepTheirHarmonicsAndSuppressAliases)
{
    // A 3 kHz tone: harmonic 8 (24 kHz) lies above Nyquist and would fold down to 20.1 kHz,
    // harmonic 14 to 2.1 kHz, right in the most audible range. A naive saw has them at 1/k of the
    // fundamental (-18 and -23 dB).
    struct Case {
        Waveform waveform;
        int harmonic;      // a harmonic that must be there
        double expected;   // its ideal amplitude
        int folded;        // a harmonic above Nyquist whose alias must be gone
    };
    const Case cases[] = {
        {Waveform::Saw, 2, 2.0 / (2.0 * std::numbers::pi), 14},
        {Waveform::Square, 3, 4.0 / (3.0 * std::numbers::pi), 15},
    };
    const double fundamental = 3000.0;
    for (const Case& c : cases) {
        const auto signal = oneSecondOf(c.waveform, static_cast<float>(fundamental));
        // The smoothing dulls the top octave slightly (about 1 dB at 9 kHz), no more.
        EXPECT_NEAR(amplitudeAt(signal, c.harmonic * fundamental), c.expected, 0.2 * c.expected);
        const double alias = sampleRate - c.folded * fundamental;
        const double naive = c.expected * c.harmonic / c.folded;
        EXPECT_LT(amplitudeAt(signal, std::fabs(alias)), 0.1 * naive) << "alias at " << alias << " Hz";
    }
}

TEST(Oscillator, SineIsPure)
{
    const auto signal = oneSecondOf(Waveform::Sine, 441.0f);
    EXPECT_NEAR(amplitudeAt(signal, 441.0), 1.0, 1e-3);
    EXPECT_LT(amplitudeAt(signal, 882.0), 1e-3);
}
