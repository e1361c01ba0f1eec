/*
 * Steers a FollowingClock with a hand-advanced steady clock and a scripted position, so each
 * reading can be compared exactly in nanoseconds. The steps of a case share one clock, and a
 * reading depends on the ones before it, so their order matters.
 */
#include "platform/os/FollowingClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using vorna::os::FollowingClock;
using vorna::os::ManualClock;

constexpr std::int64_t ms = 1'000'000;

struct Step {
    std::int64_t steadyAdvance;  // nanoseconds before the reading
    double position;             // seconds, or negative for none
    std::int64_t expected;       // the reading, in nanoseconds
};

struct Case {
    const char* name;
    double startSeconds;
    std::vector<Step> steps;
};

TEST(FollowingClock, FollowsThePositionAndRunsSteadilyWithoutOne)
{
    // In the fourth case steady time alone brings the reading to 100 ms. A position of 20 ms is
    // behind that, so the reading stays at 100 ms until the position reaches 110 ms.
    const Case cases[] = {
        {"the first reading is the start, whatever the position",
         2.0, {{0, 7.0, 2000 * ms}, {16 * ms, 2.016, 2016 * ms}}},
        {"runs on the steady clock until the sound starts",
         0.0, {{0, -1.0, 0}, {16 * ms, -1.0, 16 * ms}, {16 * ms, -1.0, 32 * ms}, {16 * ms, 0.040, 40 * ms}}},
        {"a stall: the sound jumps ahead and the clock with it",
         0.0, {{0, 0.0, 0}, {16 * ms, 0.016, 16 * ms}, {16 * ms, 0.500, 500 * ms}}},
        {"ahead of the sound: holds until the sound catches up",
         0.0, {{0, -1.0, 0}, {100 * ms, -1.0, 100 * ms}, {16 * ms, 0.020, 100 * ms}, {16 * ms, 0.110, 110 * ms}}},
        {"after the sound stops it runs on from its last reading",
         0.0, {{0, 1.0, 0}, {16 * ms, 1.0, 1000 * ms}, {16 * ms, -1.0, 1016 * ms}, {10 * ms, -1.0, 1026 * ms}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock steady;
        double position = -1.0;
        // The position is captured by reference, so the assignment in the step loop is what the
        // next reading sees.
        const FollowingClock clock([&position] { return position; }, c.startSeconds, steady);
        EXPECT_EQ(clock.frequency(), 1'000'000'000);
        for (const Step& step : c.steps) {
            steady.advance(step.steadyAdvance);
            position = step.position;
            EXPECT_EQ(clock.counter(), step.expected);
        }
    }
}

TEST(FollowingClock, ConvertsSteadyCountsOfAnyFrequency)
{
    ManualClock steady(1000);  // counts are milliseconds
    const FollowingClock clock([] { return -1.0; }, 1.5, steady);
    EXPECT_EQ(clock.counter(), 1500 * ms);
    // At 1000 counts a second, 250 counts are 250 ms, which takes the reading from 1.5 s to 1.75
    // s.
    steady.advance(250);
    EXPECT_EQ(clock.counter(), 1750 * ms);
}

}  // namespace
