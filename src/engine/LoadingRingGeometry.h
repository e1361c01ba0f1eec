#pragma once

#include <cstdint>
#include <vector>

// The loading ring: a triangle strip between an outer circle (radius 0.4) and an inner one
// (0.37) in clip space, starting at twelve o'clock and running clockwise. Each loading step
// shows one more segment.

namespace vorna {

struct RingVertex {
    float position[4];
    std::uint32_t color;  // white; the ring's shader does not read it
};
static_assert(sizeof(RingVertex) == 20);

inline constexpr int ringSegments = 273;

// 2 * ringSegments vertices; the last pair repeats the first and closes the ring.
std::vector<RingVertex> makeRingVertices();
// 0, 1, ..., 2 * ringSegments - 1.
std::vector<std::uint16_t> makeRingIndices();
// Triangles to draw after `stepsDrawn` earlier steps: two per step, at most a closed ring.
int ringPrimitiveCount(int stepsDrawn);

}  // namespace vorna
