#pragma once

#include <array>
#include <cstdint>

namespace vorna {

// The Mersenne Twister MT19937 (reference 2002 form) with uniform mappings to floating point.
// The show draws all of its randomness from one generator, the engine's, that is never seeded
// explicitly, so every run draws the same sequence and the order of draws shapes the layouts.
class RandomGenerator {
public:
    void seed(std::uint32_t seed);
    // Seeds with 5489 on the first draw.
    std::uint32_t next32();
    // Uniform on the open interval (-1, 1).
    double uniformSigned();
    // Uniform on the open interval (0, 1).
    double uniform();
    // Uniform on [0, 1) with 53-bit resolution, from two draws.
    double uniform53();

private:
    static constexpr int stateSize = 624;
    std::array<std::uint32_t, stateSize> state_{};
    int index_ = stateSize + 1;  // not seeded yet
};

// One draw narrowed to the single precision the layouts are computed in.
inline float signedDraw(RandomGenerator& random) { return static_cast<float>(random.uniformSigned()); }
inline float unitDraw(RandomGenerator& random) { return static_cast<float>(random.uniform()); }

// low when value < low, else high when value > high, else value (tested in that order).
float clampValue(float value, float low, float high);

}  // namespace vorna
