/*
 * Feeds FrequencyAnalyser signals whose spectrum is known and checks the magnitudes it returns.
 * The helper analyse passes one window of interleaved stereo and picks a channel; binHertz places
 * a tone exactly on a bin, or between two. A window is 2 * bins frames, so 4 * bins floats, and
 * gives bins magnitudes scaled so that a sine reads as its amplitude.
 */
#include "platform/audio/FrequencyAnalyser.h"

#include "Mp3Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using vorna::audio::FrequencyAnalyser;
using vorna::testing::stereoTones;

namespace {

constexpr int rate = 44100;
constexpr std::size_t bins = 128;

// Frequency at the centre of bin k of a 2 × bins point transform.
double binHertz(double k)
{
    // Neighbouring bins are 44100 / 256 = 172.27 Hz apart, so bin 10 lies at about 1722.7 Hz.
    return k * rate / (2.0 * bins);
}

std::vector<float> analyse(FrequencyAnalyser& analyser, const std::vector<float>& stereo, int channel)
{
    std::vector<float> magnitudes(bins);
    analyser.analyse(stereo, 2, channel, magnitudes);
    return magnitudes;
}

}  // namespace

TEST(FrequencyAnalyser, SilenceHasNoSpectrum)
{
    FrequencyAnalyser analyser(bins);
    EXPECT_EQ(analyse(analyser, std::vector<float>(4 * bins, 0.0f), 0), std::vector<float>(bins, 0.0f));
}

TEST(FrequencyAnalyser, SinePeaksAtItsAmplitudeInItsBin)
{
    struct Case {
        std::size_t bin;
        float amplitude;
    };
    FrequencyAnalyser analyser(bins);
    // Each tone fits a whole number of periods into the window. Bins 1 and 126 test both ends of
    // the range.
    for (const Case c : {Case{1, 1.0f}, Case{10, 1.0f}, Case{64, 0.8f}, Case{126, 0.25f}}) {
        SCOPED_TRACE(::testing::Message() << "bin " << c.bin << ", amplitude " << c.amplitude);
        const auto magnitudes = analyse(analyser, stereoTones(rate, 2 * bins, {binHertz(static_cast<double>(c.bin)), c.amplitude}, {}), 0);
        const auto peak = std::max_element(magnitudes.begin(), magnitudes.end()) - magnitudes.begin();
        EXPECT_EQ(static_cast<std::size_t>(peak), c.bin);
        // The tolerance is relative: 3 % of an amplitude of 0.25 is 0.0075.
        EXPECT_NEAR(magnitudes[c.bin], c.amplitude, 0.03f * c.amplitude);
        // The triangle window keeps the tone within a few bins of its own.
        for (std::size_t k = 0; k < bins; ++k) {
            // Adding 3 to k instead of subtracting it from the bin avoids unsigned wrap-around:
            // for bin 1, c.bin - 3 would become a huge number.
            if (k + 3 < c.bin || k > c.bin + 3) {
                EXPECT_LT(magnitudes[k], 0.02f * c.amplitude) << "bin " << k;
            }
        }
    }
}

TEST(FrequencyAnalyser, ConstantOffsetReadsItsValueInBinZero)
{
    FrequencyAnalyser analyser(bins);
    const auto magnitudes = analyse(analyser, std::vector<float>(4 * bins, 0.5f), 1);
    EXPECT_NEAR(magnitudes[0], 0.5f, 1e-4f);
    // The first four bins are left out because windowing spreads the offset into the neighbours of
    // bin 0.
    EXPECT_LT(*std::max_element(magnitudes.begin() + 4, magnitudes.end()), 0.02f);
}

TEST(FrequencyAnalyser, EachChannelIsAnalysedOnItsOwn)
{
    FrequencyAnalyser analyser(bins);
    const auto stereo = stereoTones(rate, 2 * bins, {binHertz(5), 1.0f}, {binHertz(40), 0.5f});
    const auto left = analyse(analyser, stereo, 0);
    // The same analyser handles both channels in turn, so nothing of the left one may remain in
    // this result.
    const auto right = analyse(analyser, stereo, 1);
    EXPECT_NEAR(left[5], 1.0f, 0.03f);
    EXPECT_LT(left[40], 0.01f);
    EXPECT_NEAR(right[40], 0.5f, 0.015f);
    EXPECT_LT(right[5], 0.01f);
}

TEST(FrequencyAnalyser, MagnitudesScaleWithTheSignal)
{
    FrequencyAnalyser analyser(bins);
    // Off-centre tones spread over bins: every bin must follow the volume.
    auto stereo = stereoTones(rate, 2 * bins, {binHertz(7.3), 0.9f}, {binHertz(33.6), 0.4f});
    const auto full = analyse(analyser, stereo, 0);
    for (float& sample : stereo) {
        sample *= 0.25f;
    }
    // Reuses the analyser straight after the louder signal: any smoothing between calls would make
    // these values too high.
    const auto quarter = analyse(analyser, stereo, 0);
    for (std::size_t k = 0; k < bins; ++k) {
        EXPECT_NEAR(quarter[k], 0.25f * full[k], 1e-6f) << "bin " << k;
    }
}

TEST(FrequencyAnalyser, RejectsAWindowOfTheWrongSize)
{
    FrequencyAnalyser analyser(bins);
    std::vector<float> magnitudes(bins);
    // 2 * bins floats are only 128 stereo frames, half a window.
    EXPECT_THROW(analyser.analyse(std::vector<float>(2 * bins), 2, 0, magnitudes), std::invalid_argument);
    // The size is right here, but channel 2 does not exist in stereo, where only 0 and 1 are
    // valid.
    EXPECT_THROW(analyser.analyse(std::vector<float>(4 * bins), 2, 2, magnitudes), std::invalid_argument);
}
