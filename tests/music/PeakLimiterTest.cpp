#include "NoiseSource.h"
#include "PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using vorna::music::NoiseSource;
using vorna::music::PeakLimiter;

TEST(PeakLimiter, NoSampleEverExceedsTheCeiling)
{
    // Loud noise with sudden spikes of up to 40 times the ceiling, on either channel, at
    // intervals shorter and longer than the look-ahead.
    NoiseSource noise(7);
    const float ceiling = 0.79f;
    std::vector<float> left(200000), right(200000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 1.5f * noise.next();
        right[i] = 0.3f * noise.next();
    }
    for (std::size_t i = 100; i < left.size(); i += 97 + (i % 1000)) {
        ((i % 3 == 0) ? right : left)[i] = 32.0f * (i % 2 == 0 ? 1.0f : -1.0f);
    }
    left.back() = 30.0f;  // a peak in the final sample has no look-ahead left
    PeakLimiter(ceiling, 132, 0.08f).process(left, right);
    float peak = 0.0f;
    for (std::size_t i = 0; i < left.size(); ++i) {
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    EXPECT_LE(peak, ceiling);
    EXPECT_GT(peak, 0.95f * ceiling);
}

TEST(PeakLimiter, LeavesQuietSignalsUntouchedAndRampsGainAroundAPeak)
{
    std::vector<float> left(20000), right(20000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.5f * std::sin(0.01f * static_cast<float>(i));
        right[i] = -left[i];
    }
    const std::vector<float> original = left;
    PeakLimiter limiter(0.79f, 100, 0.05f);
    limiter.process(left, right);
    EXPECT_EQ(left, original);

    // A lone spike: the gain comes down before it (look-ahead, no click) and needs no more than
    // the spike's own reduction.
    std::vector<float> flat(20000, 0.5f), flatRight(20000, 0.5f);
    flat[10000] = 2.0f;
    limiter.process(flat, flatRight);
    EXPECT_NEAR(flat[10000], 0.79f, 0.001f);
    EXPECT_FLOAT_EQ(flat[9000], 0.5f);
    float largestStep = 0.0f;
    for (std::size_t i = 9800; i < 10200; ++i) {
        if (i != 9999 && i != 10000) {
            largestStep = std::max(largestStep, std::fabs(flatRight[i + 1] - flatRight[i]));
        }
    }
    EXPECT_LT(largestStep, 0.5f * (1.0f - 0.79f / 2.0f) / 50.0f);  // spread over the window
    EXPECT_LT(flatRight[10000], 0.5f * 0.79f / 2.0f + 1e-4f);
}
