/*
 * Evaluates the show's key tracks at chosen beats and compares the results with the values the
 * show needs. Each test gets a fresh track from its make function and probes it through evaluate.
 * Grain and time offset are read from x alone, while the amplitude track carries a brightness
 * multiplier in x and a flash in y.
 */
#include "engine/ShowTracks.h"

#include <gtest/gtest.h>

using namespace vorna;

TEST(ShowTracks, FilmGrainStepsDownInTheMiddleSections)
{
    KeyTrack noise = makeNoiseAmplitudeTrack();
    struct Case {
        float beat;
        float amplitude;
    };
    // The cuts are probed just before and exactly on the beat: 115.9 still reads 1.0 and 116.0
    // already reads 0.5, so the value must jump there instead of ramping.
    const Case cases[] = {{0.0f, 1.0f},   {60.0f, 1.0f},   {115.9f, 1.0f}, {116.0f, 0.5f}, {179.9f, 0.5f},
                          {180.0f, 0.3f}, {203.9f, 0.3f},  {204.0f, 1.0f}, {350.0f, 1.0f}, {533.9f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(noise.evaluate(c.beat).x, c.amplitude, 1e-5f) << "beat " << c.beat;
    }
}

TEST(ShowTracks, AmplitudeFadesAndFlashesOnTheCuts)
{
    KeyTrack amplitude = makeAmplitudeTrack();
    EXPECT_EQ(amplitude.keyCount(), 78);

    struct Case {
        float beat;
        float multiplier;
        float flash;
    };
    // Multiplier and flash move independently: from 288.0 to 288.5 the flash drops from 1 to 0
    // while the multiplier stays at 1.
    const Case cases[] = {
        {20.0f, 1, 0},      {40.0f, 0, 0},  {40.5f, 0.5f, 0}, {116.0f, 1, 1},   {180.0f, 1, 1},   {204.0f, 1, 1},
        {276.0f, 1, 1},     {288.0f, 1, 1}, {288.5f, 1, 0},   {316.0f, 1, 1},   {320.0f, 1, 1},   {367.33f, 1, 0.05f},
        {370.66f, 1, 0.05f}, {376.0f, 1, 1}, {408.0f, 1, 0},  {432.0f, 1, 0.15f}, {472.0f, 1, 0.23f}, {492.0f, 1, 0.15f},
        {526.0f, 0, 0},     {527.0f, 0.4f, 0}, {529.0f, 0, 0}, {533.0f, 0, 0},
    };
    for (const Case& c : cases) {
        const auto v = amplitude.evaluate(c.beat);
        EXPECT_NEAR(v.x, c.multiplier, 1e-5f) << "beat " << c.beat;
        EXPECT_NEAR(v.y, c.flash, 1e-5f) << "beat " << c.beat;
    }
    // The first key's tangent lifts the opening slightly above full brightness (u = 0.5 of the
    // segment 1, 1.2, 1, 1).
    EXPECT_NEAR(amplitude.evaluate(10.0f).x, 1.075f, 1e-5f);
    // The cut at 408 is a single frame of black followed straight by full brightness.
    EXPECT_LT(amplitude.evaluate(407.9f).x, 0.1f);
}

TEST(ShowTracks, TimeOffsetIsZeroEverywhere)
{
    KeyTrack offset = makeTimeOffsetTrack();
    for (float beat : {-5.0f, 0.0f, 250.0f, 499.0f, 534.0f}) {
        EXPECT_EQ(offset.evaluate(beat).x, 0.0f);
    }
}
