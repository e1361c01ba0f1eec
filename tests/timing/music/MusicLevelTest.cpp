/*
 * Checks the level formula on spectra built by hand, then the full path from samples to level on
 * generated tones. The first part shows which bins count and with what weight; the second compares
 * measurements of related signals, so it relies little on absolute values.
 */
#include "timing/music/MusicLevel.h"

#include "Mp3Fixture.h"

#include <gtest/gtest.h>

using vorna::MusicLevel;
using vorna::testing::stereoTones;

namespace {

using Spectrum = std::array<float, MusicLevel::bins>;

Spectrum filled(float value)
{
    Spectrum spectrum;
    spectrum.fill(value);
    return spectrum;
}

Spectrum single(std::size_t bin, float value)
{
    Spectrum spectrum{};
    spectrum[bin] = value;
    // The empty braces above zero the other bins, so just this one can contribute.
    return spectrum;
}

}  // namespace

TEST(MusicLevel, CombinesBothChannelsOverAllButTheTopBin)
{
    struct Case {
        const char* name;
        Spectrum left;
        Spectrum right;
        float level;
    };
    // A counted bin adds its value times 40 / 256 = 0.15625. One channel with its 127 counted bins
    // at one gives 127 * 0.15625 = 19.84375.
    const Case cases[] = {
        {"silence", filled(0.0f), filled(0.0f), 0.0f},
        {"every bin at one", filled(1.0f), filled(1.0f), 39.6875f},  // 254 × 40 / 256
        {"left only", filled(1.0f), filled(0.0f), 19.84375f},
        {"right only", filled(0.0f), filled(1.0f), 19.84375f},
        {"top bin is not counted", single(127, 1000.0f), single(127, 1000.0f), 0.0f},
        {"lowest bin counts", single(0, 2.0f), single(0, 0.5f), 2.5f * 0.15625f},
        {"next to the top counts", single(126, 1.0f), filled(0.0f), 0.15625f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MusicLevel::combine(c.left, c.right), c.level) << c.name;
    }
}

TEST(MusicLevel, MeasuresBothChannelsAndFollowsTheVolume)
{
    MusicLevel level;
    EXPECT_EQ(level.measure(std::vector<float>(2 * MusicLevel::windowFrames, 0.0f)), 0.0f);

    // Bins lie 44100 / 256 = 172.265625 Hz apart, and ten times that is this frequency.
    const vorna::testing::Tone tone{1722.65625, 1.0f};  // centred on bin 10 at 44.1 kHz
    const auto both = stereoTones(44100, MusicLevel::windowFrames, tone, tone);
    const auto leftOnly = stereoTones(44100, MusicLevel::windowFrames, tone, {});
    const float full = level.measure(both);
    EXPECT_FLOAT_EQ(level.measure(leftOnly), full / 2.0f);

    // A full-scale sine fills its bin with about 1 and leaks about 0.4 into each neighbour.
    EXPECT_NEAR(full, 2.0f * 0.15625f * (1.0f + 2.0f * 0.405f), 0.05f);

    auto quieter = both;
    for (float& sample : quieter) {
        sample *= 0.8f;
    }
    // The level is linear in amplitude, not in power: a factor of 0.8 must give 0.8, not 0.64.
    EXPECT_NEAR(level.measure(quieter), 0.8f * full, 1e-5f);
}
