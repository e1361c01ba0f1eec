#pragma once

#include <cstdint>

namespace vorna::music {

// White noise from a 32-bit xorshift generator: cheap, and the same seed gives the same file on
// every build.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}

    // Uniform on [-1, 1).
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

}  // namespace vorna::music
