#pragma once

// Small vector types with the layout and semantics of the Direct3D helper library: plain
// single-precision floats, no padding, so arrays of them can be uploaded as they are.

namespace vorna::math {

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    friend bool operator==(const Vector4&, const Vector4&) = default;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, Vector3 a) { return a * s; }
inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }

inline Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

float dot(Vector3 a, Vector3 b);
float dot(Vector4 a, Vector4 b);
Vector3 cross(Vector3 a, Vector3 b);
float length(Vector3 v);
float length(Vector4 v);

// Unit vector in the direction of v; the zero vector stays zero (no NaNs), as in Direct3D.
Vector3 normalize(Vector3 v);
Vector4 normalize(Vector4 v);

}  // namespace vorna::math
