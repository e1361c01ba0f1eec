/*
 * Pins the generator's raw 32-bit sequence, the ranges and formulas of its mappings, and the order
 * in which clampValue tests its bounds. The formula test rebuilds each mapped value from the raw
 * draws of a second generator in the same default state. That works only while both sides take the
 * same number of draws in the same order.
 */
#include "scene/RandomGenerator.h"

#include <gtest/gtest.h>

#include <limits>

using vorna::clampValue;
using vorna::RandomGenerator;

TEST(RandomGenerator, ProducesTheReferenceMt19937Sequence)
{
    RandomGenerator generator;
    EXPECT_EQ(generator.next32(), 3499211612U);
    // One draw is already taken; the loop drops 9998 more, so the check after it sees draw 10000.
    for (int i = 2; i < 10000; ++i) {
        generator.next32();
    }
    EXPECT_EQ(generator.next32(), 4123659995U);
}

TEST(RandomGenerator, ExplicitSeedRestartsTheSequence)
{
    RandomGenerator a;
    RandomGenerator b;
    a.next32();
    // 5489 is the seed of a default-constructed generator, so a falls back in step with the
    // untouched b.
    a.seed(5489U);
    EXPECT_EQ(a.next32(), b.next32());
}

TEST(RandomGenerator, MappingsStayInsideTheirIntervals)
{
    // The extremes of next32 map just inside the open intervals.
    RandomGenerator generator;
    double lowest = 1.0;
    double highest = -1.0;
    for (int i = 0; i < 200000; ++i) {
        const double s = generator.uniformSigned();
        const double u = generator.uniform();
        const double w = generator.uniform53();
        ASSERT_GT(s, -1.0);
        ASSERT_LT(s, 1.0);
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
        ASSERT_GE(w, 0.0);
        ASSERT_LT(w, 1.0);
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
    }
    // The samples must also come close to both ends, so a mapping squeezed into a narrower
    // interval fails.
    EXPECT_LT(lowest, -0.999);
    EXPECT_GT(highest, 0.999);
}

TEST(RandomGenerator, MappingsUseTheDocumentedFormulas)
{
    RandomGenerator reference;
    const double first = reference.next32();
    const double second = reference.next32();
    const double third = reference.next32();

    RandomGenerator generator;
    EXPECT_DOUBLE_EQ(generator.uniform(), (first + 0.5) / 4294967296.0);
    EXPECT_DOUBLE_EQ(generator.uniformSigned(), (second + 0.5) / 4294967296.0 * 2.0 - 1.0);

    RandomGenerator pair;
    // uniform53 joins the top 27 bits of one draw with the top 26 of the next, 53 bits in all.
    const double a = static_cast<double>(static_cast<unsigned>(first) >> 5);
    const double b = static_cast<double>(static_cast<unsigned>(second) >> 6);
    EXPECT_DOUBLE_EQ(pair.uniform53(), (a * 67108864.0 + b) / 9007199254740992.0);
    // Matches the third draw only if uniform53 took exactly two.
    EXPECT_DOUBLE_EQ(pair.next32(), third);
}

TEST(ClampValue, TestsLowBeforeHigh)
{
    struct Case {
        float value, low, high, result;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 0.5f},
        {-2.0f, 0.0f, 1.0f, 0.0f},
        {3.0f, 0.0f, 1.0f, 1.0f},
        // With low above high: below low gives low, above high gives high.
        {-5.0f, 2.0f, 1.0f, 2.0f},
        {1.5f, 2.0f, 1.0f, 2.0f},
        {7.0f, 2.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampValue(c.value, c.low, c.high), c.result) << c.value << " in [" << c.low << ", " << c.high << "]";
    }
}
