/*
 * Provides the dot, cross, length and normalize operations on three- and four-component vectors,
 * with length and normalize built on dot.
 */
#include "platform/math/Vector.h"

#include <cmath>

namespace vorna::math {

float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The order matters: swapping a and b flips the sign, and X cross Y gives +Z.
Vector3 cross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float length(Vector3 v) { return std::sqrt(dot(v, v)); }

float length(Vector4 v) { return std::sqrt(dot(v, v)); }

Vector3 normalize(Vector3 v)
{
    const float len = length(v);
    // A zero vector comes back as zero, since 0 / 0 would fill the result with NaN.
    if (len == 0.0f) {
        return {};
    }
    return {v.x / len, v.y / len, v.z / len};
}

Vector4 normalize(Vector4 v)
{
    const float len = length(v);
    if (len == 0.0f) {
        return {};
    }
    return {v.x / len, v.y / len, v.z / len, v.w / len};
}

}  // namespace vorna::math
