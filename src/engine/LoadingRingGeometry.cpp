/*
 * Computes the ring as pairs of outer and inner points whose plain ascending order already forms
 * the triangle strip.
 */
#include "engine/LoadingRingGeometry.h"

#include <algorithm>
#include <cmath>

namespace vorna {

std::vector<RingVertex> makeRingVertices()
{
    constexpr float twoPi = 6.2831855f;
    constexpr float halfPi = 1.5707964f;
    // 273 pairs enclose 272 gaps, hence the minus one: the last pair lands a full turn from the
    // first.
    const float step = twoPi / static_cast<float>(ringSegments - 1);
    std::vector<RingVertex> vertices;
    vertices.reserve(2 * ringSegments);
    for (int i = 0; i < ringSegments; ++i) {
        const float angle = halfPi - static_cast<float>(i) * step;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        vertices.push_back({{0.4f * c, 0.4f * s, 0.0f, 1.0f}, 0xFFFFFFFFU});
        vertices.push_back({{0.37f * c, 0.37f * s, 0.0f, 1.0f}, 0xFFFFFFFFU});
    }
    return vertices;
}

std::vector<std::uint16_t> makeRingIndices()
{
    std::vector<std::uint16_t> indices(2 * ringSegments);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint16_t>(i);
    }
    return indices;
}

// A strip of 546 indices holds 544 triangles, so the count stops growing at step 272.
int ringPrimitiveCount(int stepsDrawn) { return std::min(2 * stepsDrawn, 2 * ringSegments - 2); }

}  // namespace vorna
