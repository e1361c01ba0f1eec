#pragma once

#include <array>
#include <cstdint>

namespace vorna::pack::rar20 {

// Symbol alphabet and slot tables of the 2.0 method, shared by the decompressor and the tool's
// compressor.
inline constexpr unsigned mainSymbols = 298;
inline constexpr unsigned distanceSymbols = 48;
inline constexpr unsigned repeatSymbols = 28;
inline constexpr unsigned bitLengthSymbols = 19;
inline constexpr unsigned audioSymbols = 257;
inline constexpr unsigned lzTableSize = mainSymbols + distanceSymbols + repeatSymbols;

inline constexpr unsigned repeatLast = 256;   // repeat the last match
inline constexpr unsigned recentFirst = 257;  // 257..260: one of the four recent distances
inline constexpr unsigned shortFirst = 261;   // 261..268: length 2, short distance
inline constexpr unsigned newTables = 269;    // LZ mode: a table set follows
inline constexpr unsigned longFirst = 270;    // 270..297: length slot of a new match
inline constexpr unsigned audioNewTables = 256;

inline constexpr std::uint32_t maxMatch = 260;  // with the distance bonuses

struct SlotTable {
    std::array<std::uint32_t, 48> base{};
    std::array<std::uint8_t, 48> bits{};
};

constexpr SlotTable makeLengthSlots()
{
    SlotTable t;
    for (unsigned s = 0; s < 28; ++s) {
        t.bits[s] = static_cast<std::uint8_t>(s < 8 ? 0 : (s - 4) / 4);
        t.base[s] = s < 8 ? s : t.base[s - 1] + (1u << t.bits[s - 1]);
    }
    return t;
}

constexpr SlotTable makeDistanceSlots()
{
    SlotTable t;
    for (unsigned s = 0; s < 48; ++s) {
        t.bits[s] = static_cast<std::uint8_t>(s < 4 ? 0 : s < 36 ? s / 2 - 1 : 16);
        t.base[s] = s == 0 ? 0 : t.base[s - 1] + (1u << t.bits[s - 1]);
    }
    return t;
}

inline constexpr SlotTable lengthSlots = makeLengthSlots();
inline constexpr SlotTable distanceSlots = makeDistanceSlots();
inline constexpr std::array<std::uint32_t, 8> shortBase = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr std::array<std::uint8_t, 8> shortBits = {2, 2, 3, 4, 5, 6, 6, 6};

static_assert(lengthSlots.base[27] == 224 && lengthSlots.bits[27] == 5);
static_assert(distanceSlots.base[36] == 262144 && distanceSlots.base[47] == 983040);

// Matches at far distances are one to three bytes longer than their length code says.
constexpr std::uint32_t longMatchBonus(std::uint32_t distance)
{
    return (distance >= 0x2000 ? 1u : 0u) + (distance >= 0x40000 ? 1u : 0u);
}

constexpr std::uint32_t recentMatchBonus(std::uint32_t distance)
{
    return (distance >= 0x101 ? 1u : 0u) + longMatchBonus(distance);
}

}  // namespace vorna::pack::rar20
