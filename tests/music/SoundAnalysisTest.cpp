/*
 * Checks the audio measurements against inputs whose answers can be worked out on paper. Each
 * audio test synthesises a StereoBuffer with the same signal in both channels, measures it and
 * compares the reading with the calculated value within a tolerance. The noise comes from a
 * generator with a fixed seed, so a failure repeats exactly. The repetition test works on the
 * notes of a Score and renders no audio.
 */
#include "BlockRepetition.h"
#include "LoudnessProfile.h"
#include "OctaveBands.h"
#include "OnsetStrength.h"
#include "SampleTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

using namespace vorna::music;

namespace {

StereoBuffer sine(double hertz, float amplitude, double seconds)
{
    StereoBuffer audio;
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / sampleRate));
        audio.left.push_back(value);
        audio.right.push_back(value);
    }
    return audio;
}

}  // namespace

TEST(OctaveBands, ASinePutsItsPowerInItsOwnOctave)
{
    struct Case {
        double hertz;
        std::size_t band;
    };
    for (const Case c : {Case{1000.0, 5}, Case{125.0, 2}, Case{8000.0, 8}, Case{15000.0, 9}}) {
        SCOPED_TRACE(c.hertz);
        // Against a quiet 1 kHz reference, so the balance has something to divide by.
        StereoBuffer audio = sine(c.hertz, 0.5f, 2.0);
        const StereoBuffer reference = sine(1000.0, 0.005f, 2.0);
        for (std::size_t i = 0; i < audio.frames(); ++i) {
            audio.left[i] += reference.left[i];
            audio.right[i] += reference.right[i];
        }
        const auto bands = octaveBalance(audio, 0, audio.frames());
        // An amplitude ratio of 100 is 20 * log10(100) = 40 dB. In the 1000 Hz case the tone lies
        // in the reference band itself, and a band measured against itself reads 0 dB.
        const double expected = c.band == referenceOctave ? 0.0 : 40.0;  // 0.5 over 0.005
        EXPECT_NEAR(bands[c.band], expected, 0.5);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            if (b != c.band && b != referenceOctave) {
                EXPECT_LT(bands[b], expected - 30.0) << "band " << b;
            }
        }
    }
}

TEST(OctaveBands, WhiteNoiseGainsThreeDecibelsAnOctave)
{
    StereoBuffer audio;
    std::uint32_t state = 12345;
    for (int i = 0; i < 8 * sampleRate; ++i) {
        state = state * 1664525u + 1013904223u;
        // The state wraps modulo 2^32. Its upper 24 bits fit a float exactly and scale to the
        // range from -0.5 up to, but not including, 0.5.
        const float value = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        audio.left.push_back(value);
        audio.right.push_back(value);
    }
    const auto bands = octaveBalance(audio, 0, audio.frames());
    for (std::size_t b = 2; b + 1 < bands.size(); ++b) {  // the top octave is cut short by Nyquist
        // White noise has equal power per hertz and each octave is twice as wide as the one below,
        // which adds 10 * log10(2) = 3.01 dB. Two bands above the reference should therefore read
        // 6.02 dB.
        EXPECT_NEAR(bands[b], 3.01 * (static_cast<double>(b) - static_cast<double>(referenceOctave)), 0.5)
            << "band " << b;
    }
    EXPECT_THROW(octaveBalance(audio, 0, 100), std::invalid_argument);
}

TEST(Loudness, AFullScaleSineReadsItsKnownLoudnessAndPeak)
{
    // BS.1770: a 997 Hz sine at 0 dBFS in both channels reads -3.01 LUFS per channel, 0 LUFS summed.
    const StereoBuffer audio = sine(997.0, 0.5f, 10.0);
    const LoudnessSummary summary = measureLoudness(audio);
    EXPECT_NEAR(summary.integrated, -6.02, 0.1);
    EXPECT_NEAR(summary.truePeak, -6.02, 0.1);
    EXPECT_LT(summary.range, 0.5);

    // The short-term loudness of a sine that steps up by 10 dB halfway through.
    StereoBuffer steps = sine(997.0, 0.05f, 12.0);
    for (std::size_t i = steps.frames() / 2; i < steps.frames(); ++i) {
        steps.left[i] *= std::sqrt(10.0f);
        steps.right[i] *= std::sqrt(10.0f);
    }
    const ShortTermLoudness shortTerm = measureShortTermLoudness(steps, sampleRate / 2);
    ASSERT_EQ(shortTerm.firstEnd, static_cast<std::size_t>(3 * sampleRate));
    ASSERT_EQ(shortTerm.values.size(), 19u);  // windows ending at 3, 3.5, ... 12 s
    EXPECT_NEAR(shortTerm.values.front(), -26.02, 0.1);
    EXPECT_NEAR(shortTerm.values.back(), -16.02, 0.1);
    // The step falls at 6 s, so seven of the 19 windows hold only the quiet half and seven, those
    // ending from 9 s on, only the loud half. Both percentiles land in these flat parts, away from
    // the five mixed windows between them.
    EXPECT_NEAR(percentile(shortTerm.values, 0.9) - percentile(shortTerm.values, 0.25), 10.0, 0.2);
}

TEST(Loudness, PercentilesInterpolateBetweenNeighbours)
{
    EXPECT_DOUBLE_EQ(percentile({4.0, 1.0, 3.0, 2.0}, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(percentile({4.0, 1.0, 3.0, 2.0}, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(percentile({4.0, 1.0, 3.0, 2.0}, 1.0), 4.0);
    EXPECT_THROW(percentile({}, 0.5), std::invalid_argument);
}

TEST(Onsets, ADrumEveryEighthCountsFourPerSecondAndTheAttackIsMeasuredFromTheBeat)
{
    // Short clicks of decaying noise on every eighth note (125 BPM: 4.17 per second) over a quiet hum.
    StereoBuffer audio = sine(220.0, 0.01f, 8.0);
    std::uint32_t state = 99;
    for (double beat = 0.5; beat < 15.5; beat += 0.5) {
        const auto start = static_cast<std::size_t>(beatToSample(beat));
        for (std::size_t i = 0; i < 2000; ++i) {
            state = state * 1664525u + 1013904223u;
            const float noise =
                (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * std::exp(-static_cast<float>(i) / 300.0f);
            // The last click starts at beat 15, which is 7.2 s into the 8 s hum, so its 2000
            // frames fit. A later beat or a much longer click would write past the vectors.
            audio.left[start + i] += 0.8f * noise;
            audio.right[start + i] += 0.8f * noise;
        }
    }
    const BandLevels levels = measureBandLevels(audio);
    EXPECT_NEAR(onsetDensity(levels, 1.0, 15.0), 125.0 / 60.0 * 2.0, 0.3);
    // A steady hum, here 30 times louder than the one under the clicks, must count practically no
    // onsets: density follows rises in level, not the level itself.
    EXPECT_LT(onsetDensity(measureBandLevels(sine(220.0, 0.3f, 8.0)), 1.0, 15.0), 0.2);

    EXPECT_GT(attackPeak(audio, 4.0, 0.003), 0.1f);
    EXPECT_LT(attackPeak(audio, 4.25, 0.003), 0.02f);  // between the clicks only the hum
}

TEST(BlockRepetition, CountsBlocksThatRepeatAnEarlierOneAndIgnoresSilence)
{
    Score score;
    score.lengthBeats = 40.0;
    const auto block = [&](double from, float note, int changed) {
        for (int k = 0; k < 10; ++k) {
            const float pitch = k < changed ? note + 1.0f : note;
            score.notes.push_back(
                {from + 0.5 * k, 0.25, Instrument::Pluck, pitch + static_cast<float>(k), 1.0f, 0.5f, 0.0f});
        }
    };
    block(0.0, 60.0f, 0);   // the original
    block(8.0, 60.0f, 1);   // one note of ten changed: 9 shared of 11, 82 % alike
    block(16.0, 60.0f, 0);  // an exact copy
    // beats 24-32 are silent
    block(32.0, 48.0f, 0);  // a new tune
    const Repetition strict = measureRepetition(score, 8.0, 0.9);
    EXPECT_EQ(strict.blocks, 5);
    // Indices count from 0. Block 2 equals block 0 but is only 82 % like its direct neighbour, so
    // the search has to reach back past the previous block. The silent block 3 counts among the
    // five but is no copy.
    EXPECT_EQ(strict.nearCopies, (std::vector<int>{2}));
    EXPECT_EQ(measureRepetition(score, 8.0, 0.8).nearCopies, (std::vector<int>{1, 2}));
}
