/*
 * Checks both noise makers against the random generator they draw from. Two generators start in
 * the same state, so one can replay the draws of the other; this fixes the values and also how
 * many draws are used up, on which everything drawn later depends.
 */
#include "engine/NoiseTextures.h"

#include "scene/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;

TEST(NoiseTextures, GreyNoiseDrawsOneValueModulo255PerTexel)
{
    RandomGenerator random;
    const auto texels = makeGreyNoise(random, 4);
    ASSERT_EQ(texels.size(), 16u);
    // The first output of a default-seeded MT19937. It is 122 modulo 255, and the multiplication
    // repeats that byte in all four channels: 0x7A7A7A7A.
    EXPECT_EQ(texels[0], (3499211612U % 255U) * 0x01010101U);
    RandomGenerator reference;
    for (std::uint32_t texel : texels) {
        const std::uint32_t v = reference.next32() % 255U;
        EXPECT_EQ(texel, v * 0x01010101U);
        EXPECT_LE(texel & 0xffU, 254U);
    }
}

TEST(NoiseTextures, VolumeNoiseHoldsStratifiedDiscPointsAndIsDeterministic)
{
    RandomGenerator first;
    RandomGenerator second;
    const auto a = makeVolumeNoise(first);
    const auto b = makeVolumeNoise(second);
    ASSERT_EQ(a.size(), 32u * 32u * 32u * 4u);
    EXPECT_EQ(a, b);
    // Four jitter draws (two each) per texel.
    RandomGenerator counted;
    for (int i = 0; i < 32 * 32 * 32 * 4 * 2; ++i) {
        counted.next32();
    }
    // The next values agree only if the volume took exactly 32 * 32 * 32 * 8 = 262144 draws.
    EXPECT_EQ(first.next32(), counted.next32());

    auto decode = [](std::uint8_t byte) { return static_cast<float>(byte) / 255.0f * 2.0f - 1.0f; };
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (std::size_t p = 0; p < 4; p += 2) {
            const float x = decode(a[i + p]);
            const float y = decode(a[i + p + 1]);
            // Each texel holds two points, x and y in a byte each. The slack of one byte step, 2 /
            // 255, allows for rounding at the rim.
            ASSERT_LE(std::hypot(x, y), 1.0f + 2.0f / 255.0f) << "texel " << i / 4;
        }
    }
    // Along z a column covers the disc in rings: the first rows (z < 4) sit near the rim,
    // the last (z >= 28) near the centre.
    auto radius = [&](int x, int y, int z) {
        const std::size_t i = static_cast<std::size_t>(((z * 32 + y) * 32 + x) * 4);
        return std::hypot(decode(a[i]), decode(a[i + 1]));
    };
    EXPECT_GT(radius(5, 7, 0), 0.9f);
    EXPECT_LT(radius(5, 7, 31), 0.45f);
}
