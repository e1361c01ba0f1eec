/*
 * Checks how counter time becomes show time in beats, using a ManualClock that moves only when a
 * test advances it, so frame lengths are chosen exactly. Each test starts the clock at 125 beats
 * per minute, where a beat lasts 60 / 125 = 0.48 s, and reads values only after a tick.
 */
#include "timing/BeatClock.h"

#include <gtest/gtest.h>

using vorna::BeatClock;
using vorna::os::ManualClock;

TEST(BeatClock, CountsBeatsFromTheFirstTickAt125Bpm)
{
    ManualClock counter;
    BeatClock clock(counter, 0.0f);
    clock.start(125.0f);
    counter.advanceSeconds(3.0);  // time between start() and the first tick is not show time
    clock.tick();
    EXPECT_FLOAT_EQ(clock.beats(), 0.0f);
    EXPECT_FLOAT_EQ(clock.deltaSeconds(), 0.0f);
    EXPECT_FLOAT_EQ(clock.deltaBeats(), 0.0f);

    counter.advanceSeconds(0.48);
    clock.tick();
    EXPECT_NEAR(clock.beats(), 1.0f, 1e-5f);
    EXPECT_NEAR(clock.deltaSeconds(), 0.48f, 1e-6f);
    EXPECT_NEAR(clock.deltaBeats(), 1.0f, 1e-5f);

    // The show's end: 534 beats take 256.32 s.
    counter.advanceSeconds(256.32 - 0.48);
    clock.tick();
    EXPECT_NEAR(clock.beats(), 534.0f, 1e-3f);
}

TEST(BeatClock, StartOffsetIsTheFirstShowTime)
{
    ManualClock counter(3'579'545);  // an odd counter frequency, as some hardware reports
    BeatClock clock(counter, 40.0f);
    clock.start(125.0f);
    clock.tick();
    EXPECT_NEAR(clock.beats(), 40.0f, 1e-4f);
    // Two beats of 0.48 s on top of the offset of 40 give 42.
    counter.advanceSeconds(0.96);
    clock.tick();
    EXPECT_NEAR(clock.beats(), 42.0f, 1e-4f);
}

TEST(BeatClock, DeltaBeatsFollowDeltaSecondsEveryFrame)
{
    ManualClock counter;
    BeatClock clock(counter, 0.0f);
    clock.start(125.0f);
    const double frames[] = {0.0, 0.016, 0.033, 0.1, 0.0005};
    for (double seconds : frames) {
        counter.advanceSeconds(seconds);
        clock.tick();
        // The last factor is 1/60, from minutes to seconds: a frame of 0.1 s gives 0.1 * 125 / 60
        // = 0.2083 beats.
        EXPECT_NEAR(clock.deltaBeats(), clock.deltaSeconds() * 125.0f * 0.016666668f, 1e-6f);
    }
}

TEST(BeatClock, ShowTimeDoesNotDriftOverManyFrames)
{
    ManualClock counter;
    BeatClock clock(counter, 0.0f);
    clock.start(125.0f);
    clock.tick();
    float summedBeats = 0.0f;
    for (int frame = 0; frame < 60 * 250; ++frame) {
        counter.advanceSeconds(1.0 / 60.0);
        clock.tick();
        summedBeats += clock.deltaBeats();
    }
    // 250 s is 520.8333 beats; the clock recomputes from its origin instead of summing.
    EXPECT_NEAR(clock.beats(), 520.8333f, 1e-3f);
    // The tolerance is a hundred times wider than for beats(), since 15000 float additions each
    // round.
    EXPECT_NEAR(summedBeats, 520.8333f, 0.1f);
}
