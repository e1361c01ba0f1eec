/*
 * Feeds tick times to a FramePacer with an interval of 16: due() says whether an update is drawn
 * and remembers the time if so, and behind() tells whether the latest update was left out.
 */
#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using vorna::FramePacer;

TEST(FramePacer, DrawsTheFirstUpdateThenOnePerInterval)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> times;
        std::vector<bool> drawn;
        bool behindAtEnd;
    };
    // In the last case the step from 0xFFFFFFF0 to 1 is 17 ticks in unsigned 32-bit arithmetic, so
    // the update is due although its number is smaller.
    const Case cases[] = {
        {"a burst within one refresh", {100, 101, 105, 115}, {true, false, false, false}, true},
        {"slow updates are all drawn", {100, 120, 140}, {true, true, true}, false},
        {"the interval counts from the last drawn", {100, 110, 116, 120, 132}, {true, false, true, false, true}, false},
        {"the tick counter wraps", {0xFFFFFFF0u, 0xFFFFFFF8u, 0x00000001u}, {true, false, true}, false},
    };
    for (const Case& c : cases) {
        FramePacer pacer(16);
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            EXPECT_EQ(pacer.due(c.times[i]), c.drawn[i]) << c.what << ", update " << i;
        }
        EXPECT_EQ(pacer.behind(), c.behindAtEnd) << c.what;
    }
}

TEST(FramePacer, CatchingUpRestartsTheInterval)
{
    FramePacer pacer(16);
    ASSERT_TRUE(pacer.due(100));
    ASSERT_FALSE(pacer.due(104));
    pacer.caughtUp(108);
    EXPECT_FALSE(pacer.behind());
    // 120 is 20 ticks after the drawn update but only 12 after catching up at 108, so it must
    // wait; 124 completes the 16.
    EXPECT_FALSE(pacer.due(120));
    EXPECT_TRUE(pacer.due(124));
}
