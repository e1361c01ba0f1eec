#pragma once

#include <array>
#include <cstdint>

// Vertices of the full-screen quads: clip-space position and texture coordinate, 32 bytes each,
// in the order top-left, top-right, bottom-right, bottom-left (drawn as a fan).

namespace vorna {

struct QuadVertex {
    float position[4];
    float texCoord[4];
};
static_assert(sizeof(QuadVertex) == 32);

using QuadVertices = std::array<QuadVertex, 4>;

inline constexpr std::array<std::uint16_t, 4> quadIndices = {0, 1, 2, 3};

// The whole screen.
QuadVertices fullScreenQuad();

// Width over height of the picture for the aspect choice: 1 = 16:10, 2 = 16:9, anything else 4:3.
float aspectFactor(int aspectIndex);

// The final picture keeps a 16:9 shape: on a screen of the chosen aspect it covers the band
// -k <= y <= k with k = aspect * 9 / 16, leaving black bars above and below. Its depth is 1.
QuadVertices letterboxQuad(int aspectIndex);

}  // namespace vorna
