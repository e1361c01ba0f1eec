/*
 * Produces 32-bit draws from a block of 624 state words and maps them to floating point. The block
 * is renewed as a whole once its words are used up, and each word is scrambled on its way out
 * without changing the state.
 */
#include "scene/RandomGenerator.h"

namespace vorna {

namespace {
constexpr int shift = 397;
constexpr std::uint32_t matrixA = 0x9908b0dfU;
constexpr std::uint32_t upperMask = 0x80000000U;
constexpr std::uint32_t lowerMask = 0x7fffffffU;
constexpr double twoToMinus32 = 1.0 / 4294967296.0;
constexpr double twoToMinus53 = 1.0 / 9007199254740992.0;
}  // namespace

void RandomGenerator::seed(std::uint32_t seed)
{
    state_[0] = seed;
    for (int i = 1; i < stateSize; ++i) {
        const std::uint32_t previous = state_[i - 1];
        // Relies on unsigned arithmetic wrapping at 32 bits.
        state_[i] = 1812433253U * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
    // Marks the block as used up, so the next draw renews it before reading a word.
    index_ = stateSize;
}

std::uint32_t RandomGenerator::next32()
{
    if (index_ >= stateSize) {
        // One past stateSize means never seeded; an explicit seed leaves stateSize and skips this.
        if (index_ == stateSize + 1) {
            seed(5489U);
        }
        auto twist = [](std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
            const std::uint32_t y = (upper & upperMask) | (lower & lowerMask);
            return far ^ (y >> 1) ^ ((y & 1U) != 0 ? matrixA : 0U);
        };
        // Works in place and must run upwards: from k = 227 on, the far word (227 + 397 wraps to
        // 0) is one already renewed in this pass, and the last step also reads the new word 0.
        for (int k = 0; k < stateSize; ++k) {
            state_[k] = twist(state_[k], state_[(k + 1) % stateSize], state_[(k + shift) % stateSize]);
        }
        index_ = 0;
    }

    std::uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

double RandomGenerator::uniformSigned() { return (static_cast<double>(next32()) + 0.5) * twoToMinus32 * 2.0 - 1.0; }

// The added half keeps both ends out: draw 0 gives 2^-33 and the largest draw gives 1 - 2^-33.
double RandomGenerator::uniform() { return (static_cast<double>(next32()) + 0.5) * twoToMinus32; }

double RandomGenerator::uniform53()
{
    // 27 high bits and 26 low bits join into one 53-bit integer. Separate statements fix which
    // draw supplies which part.
    const std::uint32_t a = next32() >> 5;
    const std::uint32_t b = next32() >> 6;
    return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) * twoToMinus53;
}

float clampValue(float value, float low, float high)
{
    // A NaN fails both tests and comes back unchanged.
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

}  // namespace vorna
