#pragma once

#include <cstdint>
#include <vector>

// Texel data of the two random textures the engine makes at start-up. Both draw from the shared
// random generator, so the number and order of draws matter to everything loaded after them.

namespace vorna {

class RandomGenerator;

// size x size grey texels (B = G = R = A = v, v in 0..254), rows from the top, 32 bits each.
std::vector<std::uint32_t> makeGreyNoise(RandomGenerator& random, int size);

// A 32x32x32 volume (x fastest, then y, then z) of texels holding two points of the unit disc as
// bytes (coordinate + 1) / 2 * 255, in memory order x1, y1, x2, y2. Each (x, y) column along z is
// an 8x8 stratified disc pattern turned by one angle; the angles come from a small linear
// congruential generator (state starting at 1), the jitter from the shared generator.
std::vector<std::uint8_t> makeVolumeNoise(RandomGenerator& random);

inline constexpr int volumeNoiseSize = 32;

}  // namespace vorna
