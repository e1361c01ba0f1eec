#pragma once

#include <cstdint>

// Seeded gradient noise. Every lattice has a period so a texture can tile: sampling x in
// [0, period) covers one tile exactly, and x + period gives the same value.

namespace vorna::content {

class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed_(seed) {}

    // About -1..1, smooth, 0 at lattice points.
    float at(float x, float y, int period = 1 << 16) const;
    float at(float x, float y, float z, int period = 1 << 16) const;

    // Sum of octaves, each at twice the frequency and `gain` times the weight of the previous;
    // the result is normalised back to about -1..1. Doubling keeps the periods whole.
    float fbm(float x, float y, int octaves, float gain = 0.5f, int period = 1 << 16) const;
    float fbm(float x, float y, float z, int octaves, float gain = 0.5f, int period = 1 << 16) const;

    // Integer hash of a lattice point to 0..1; also the generators' source of jitter.
    float hash(int x, int y, int z = 0) const;

private:
    std::uint32_t mix(int x, int y, int z) const;
    std::uint32_t seed_;
};

// A small deterministic random sequence for placing things (xorshift-multiply, independent of
// the standard library's distributions, which differ between implementations).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next();
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

}  // namespace vorna::content
