#pragma once

#include "platform/math/Vector.h"
#include "timing/KeyTrack.h"

#include <cstdint>
#include <vector>

// The geometry of a tube swept along a path, built on the CPU: rings of `sides` vertices, one
// ring per step of the path parameter, joined into triangles.

namespace vorna {

struct PipeVertex {
    math::Vector4 position;  // (x, y, z, 1)
    math::Vector4 normal;    // w: 0, or the ring's path parameter in the parameter variant
};
static_assert(sizeof(PipeVertex) == 32);

enum class PipeVariant {
    Basic,
    Parameter,  // NORMAL.w carries the path parameter u of the ring, for effects that animate along the tube
};

// sides × (rings − 1) × 6 indices; vertex (ring k, side j) is k × sides + j. Segment a joins ring
// a to ring a + 1, except that the slot of segment 0 holds the closing segment from the last
// ring back to the first (indices wrap modulo the vertex count). That slot is never drawn, but
// the normals are accumulated over the buffer as it is, so the first and last rings take their
// shading from it.
std::vector<std::uint32_t> pipeIndices(std::uint32_t rings, std::uint32_t sides);

// rings × sides vertices around `path` at parameters k / rings, with normals accumulated from
// the unnormalised face normals of the triangles in `indices`.
std::vector<PipeVertex> pipeVertices(SplinePath& path, std::uint32_t rings, std::uint32_t sides, float radius,
                                     PipeVariant variant, const std::vector<std::uint32_t>& indices);

}  // namespace vorna
