#include "BusCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vorna::music::BusCompressor;

namespace {

const BusCompressor::Settings gentle = {
    .thresholdDecibels = -10.0f, .ratio = 2.0f, .kneeDecibels = 6.0f, .attackSeconds = 0.01f, .releaseSeconds = 0.1f};

}  // namespace

TEST(BusCompressor, LeavesQuietSoundAloneAndTurnsLoudSoundDownByItsRatio)
{
    const BusCompressor compressor(gentle);
    struct Case {
        float level;
        float reduction;
    };
    // Under the knee nothing, far over it half the excess, and in the knee a smooth blend.
    for (const Case c :
         {Case{-30.0f, 0.0f}, Case{-13.0f, 0.0f}, Case{0.0f, 5.0f}, Case{-4.0f, 3.0f}, Case{-10.0f, 0.375f}}) {
        EXPECT_NEAR(compressor.reduction(c.level), c.reduction, 1e-4f) << c.level << " dB";
    }

    // A steady loud tone settles at the reduction; a left-only tone turns the right side down too.
    std::vector<float> left(44100), right(44100, 0.0f);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = i % 2 == 0 ? 1.0f : -1.0f;
    }
    right[44000] = 0.5f;
    compressor.process(left, right);
    EXPECT_NEAR(20.0f * std::log10(std::fabs(left.back())), -5.0f, 0.05f);
    EXPECT_NEAR(right[44000], 0.5f * std::fabs(left[44000]), 1e-6f);

    std::vector<float> shorter(3);
    EXPECT_THROW(compressor.process(left, shorter), std::invalid_argument);
}

TEST(BusCompressor, LetsTheFirstMillisecondsOfAHitThrough)
{
    // The attack is why the hits keep their edge: 1 ms into a sudden full-scale hit the gain has
    // barely moved; 50 ms in it has arrived.
    const BusCompressor compressor(gentle);
    std::vector<float> left(4410, 0.0f), right(4410, 0.0f);
    for (std::size_t i = 1000; i < left.size(); ++i) {
        left[i] = right[i] = 1.0f;
    }
    compressor.process(left, right);
    EXPECT_GT(left[1000 + 44], 0.9f);
    EXPECT_NEAR(left[1000 + 2205], std::pow(10.0f, -5.0f / 20.0f), 0.02f);
}
