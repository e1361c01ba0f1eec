/*
 * Builds the corner vertices of the full-screen and letterbox quads, which differ only in height
 * and depth.
 */
#include "engine/QuadGeometry.h"

namespace vorna {

namespace {

QuadVertices quad(float top, float depth)
{
    return {{
        {{-1.0f, top, depth, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {{1.0f, top, depth, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
        {{1.0f, -top, depth, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}},
        {{-1.0f, -top, depth, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
    }};
}

}  // namespace

QuadVertices fullScreenQuad() { return quad(1.0f, 0.0f); }

float aspectFactor(int aspectIndex)
{
    switch (aspectIndex) {
    case 1: return 1.6f;
    case 2: return 1.7777778f;
    default: return 1.3333334f;
    }
}

// The half height is 0.9 for 16:10, 1 for 16:9 and 0.75 for 4:3.
QuadVertices letterboxQuad(int aspectIndex) { return quad(aspectFactor(aspectIndex) * 0.5625f, 1.0f); }

}  // namespace vorna
