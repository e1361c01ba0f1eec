// The slot tables of the 2.0 method written out by hand, so that the decoder and our own encoder,
// which share them, cannot agree on a wrong entry.
#include "pack/Rar20Format.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vorna::pack::rar20;

namespace {

struct Slot {
    std::uint32_t base;
    unsigned bits;
};

// Eight slots of one length each, then groups of four whose extra bits grow by one from 1 to 5:
// each slot starts where the one before ends (base + 2^bits), reaching 224 + 31 = 255 (a match of
// 258 bytes once the minimum of 3 is added).
constexpr Slot formatRuleLengthSlots[28] = {
    {0, 0},  {1, 0},  {2, 0},  {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 1},  {10, 1},
    {12, 1}, {14, 1}, {16, 2}, {20, 2},  {24, 2},  {28, 2},  {32, 3},  {40, 3},  {48, 3}, {56, 3},
    {64, 4}, {80, 4}, {96, 4}, {112, 4}, {128, 5}, {160, 5}, {192, 5}, {224, 5},
};

// Four single distances, then pairs of slots with 1 to 16 extra bits (the pair with n bits starts
// at 2^(n+1)), then twelve more slots of 16 bits, 65536 apart, filling the 1 MiB window: the last
// slot ends at 983040 + 65535 = 2^20 - 1.
constexpr Slot formatRuleDistanceSlots[48] = {
    {0, 0},       {1, 0},       {2, 0},       {3, 0},       {4, 1},       {6, 1},       {8, 2},       {12, 2},
    {16, 3},      {24, 3},      {32, 4},      {48, 4},      {64, 5},      {96, 5},      {128, 6},     {192, 6},
    {256, 7},     {384, 7},     {512, 8},     {768, 8},     {1024, 9},    {1536, 9},    {2048, 10},   {3072, 10},
    {4096, 11},   {6144, 11},   {8192, 12},   {12288, 12},  {16384, 13},  {24576, 13},  {32768, 14},  {49152, 14},
    {65536, 15},  {98304, 15},  {131072, 16}, {196608, 16}, {262144, 16}, {327680, 16}, {393216, 16}, {458752, 16},
    {524288, 16}, {589824, 16}, {655360, 16}, {720896, 16}, {786432, 16}, {851968, 16}, {917504, 16}, {983040, 16},
};

// Length-2 matches: eight slots that cover distances 1 to 256 without gaps.
constexpr Slot shortSlots[8] = {{0, 2}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {64, 6}, {128, 6}, {192, 6}};

}  // namespace

TEST(Rar20Format, LengthSlotsMatchTheFormat)
{
    for (unsigned s = 0; s < 28; ++s) {
        EXPECT_EQ(lengthSlots.base[s], formatRuleLengthSlots[s].base) << "slot " << s;
        EXPECT_EQ(lengthSlots.bits[s], formatRuleLengthSlots[s].bits) << "slot " << s;
    }
}

TEST(Rar20Format, DistanceSlotsMatchTheFormatAndFillTheWindow)
{
    for (unsigned s = 0; s < 48; ++s) {
        EXPECT_EQ(distanceSlots.base[s], formatRuleDistanceSlots[s].base) << "slot " << s;
        EXPECT_EQ(distanceSlots.bits[s], formatRuleDistanceSlots[s].bits) << "slot " << s;
    }
    EXPECT_EQ(distanceSlots.base[47] + (1u << distanceSlots.bits[47]), 1u << 20);
}

TEST(Rar20Format, ShortDistanceSlotsMatchTheFormat)
{
    for (unsigned s = 0; s < 8; ++s) {
        EXPECT_EQ(shortBase[s], shortSlots[s].base) << "slot " << s;
        EXPECT_EQ(shortBits[s], shortSlots[s].bits) << "slot " << s;
    }
}

TEST(Rar20Format, FarMatchesGrowAtTheirThresholds)
{
    // Distances count from 1. A new match gains a byte from 0x2000 on and another from 0x40000
    // on; a repeated recent distance gains one more from 0x101 on.
    struct Case {
        std::uint32_t distance;
        std::uint32_t longBonus;
        std::uint32_t recentBonus;
    };
    const Case cases[] = {
        {1, 0, 0},      {0x100, 0, 0},   {0x101, 0, 1},   {0x1FFF, 0, 1},
        {0x2000, 1, 2}, {0x3FFFF, 1, 2}, {0x40000, 2, 3}, {0xFFFFF, 2, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(longMatchBonus(c.distance), c.longBonus) << std::hex << c.distance;
        EXPECT_EQ(recentMatchBonus(c.distance), c.recentBonus) << std::hex << c.distance;
    }
}
