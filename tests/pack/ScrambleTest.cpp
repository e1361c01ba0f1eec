/*
 * Pins the scrambling down to single bytes, then checks its inverse through ResourcePack. All-zero
 * input makes the result equal the mask itself, so the first two tests spell out which keys reach
 * each position. The last applies unscramble twice, since an XOR mask undoes itself.
 */
#include "pack/PackScramble.h"
#include "pack/ResourcePack.h"

#include <gtest/gtest.h>

#include <numeric>

namespace pk = vorna::pack;

namespace {

TEST(Scramble, ThreeByteImageTouchesOnlyWhatExists)
{
    std::vector<std::uint8_t> bytes{0, 0, 0};
    pk::scramble(bytes);
    // Byte 1 alone has neighbours on both sides here, so it alone receives both K3 and K4.
    const std::uint8_t k34 = pk::scrambleKey3 ^ pk::scrambleKey4;
    EXPECT_EQ(bytes[0], pk::scrambleKey3 ^ 0);
    EXPECT_EQ(bytes[1], pk::scrambleKey1 ^ k34 ^ 1);
    EXPECT_EQ(bytes[2], pk::scrambleKey4 ^ 2);
}

TEST(Scramble, PassesFollowTheirStrides)
{
    std::vector<std::uint8_t> bytes(9, 0);
    pk::scramble(bytes);
    const std::uint8_t k34 = pk::scrambleKey3 ^ pk::scrambleKey4;
    // K1 lands on 1 and 5, K2 on 3 and 7; every byte also takes its own index.
    const std::uint8_t expected[9] = {
        pk::scrambleKey3,
        static_cast<std::uint8_t>(pk::scrambleKey1 ^ k34 ^ 1),
        static_cast<std::uint8_t>(k34 ^ 2),
        static_cast<std::uint8_t>(pk::scrambleKey2 ^ k34 ^ 3),
        static_cast<std::uint8_t>(k34 ^ 4),
        static_cast<std::uint8_t>(pk::scrambleKey1 ^ k34 ^ 5),
        static_cast<std::uint8_t>(k34 ^ 6),
        static_cast<std::uint8_t>(pk::scrambleKey2 ^ k34 ^ 7),
        static_cast<std::uint8_t>(pk::scrambleKey4 ^ 8),  // the last byte sees only K4 in pass 2
    };
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(expected, expected + 9));
}

TEST(Scramble, IsItsOwnInverseForEverySmallLength)
{
    for (std::size_t n = 0; n < 40; ++n) {
        std::vector<std::uint8_t> original(n);
        std::iota(original.begin(), original.end(), std::uint8_t(7));
        std::vector<std::uint8_t> bytes = original;
        int passes = 0;
        pk::ResourcePack::unscramble(bytes, [&] { ++passes; });
        // Lengths 0 and 1 skip only this check, not the round trip or the three callbacks.
        if (n >= 2) {
            EXPECT_NE(bytes, original) << n;
        }
        pk::ResourcePack::unscramble(bytes);
        EXPECT_EQ(bytes, original) << n;
        EXPECT_EQ(passes, 3);
    }
}

}  // namespace
