#pragma once

#include "platform/math/Vector.h"

#include <optional>

// Row-vector 4x4 matrices as the Direct3D helper library defines them: a point is a row vector
// multiplied from the left, so in A * B the transform A applies first, and translations sit in
// the last row. Everything is single precision, like the original helpers.

namespace vorna::math {

struct Matrix4 {
    float m[4][4] = {};

    static Matrix4 identity();

    float& operator()(int row, int column) { return m[row][column]; }
    float operator()(int row, int column) const { return m[row][column]; }

    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// a * b: the transform a, then b.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

// The inverse, or nothing when the matrix is singular. The determinant is written to
// `determinant` when given.
std::optional<Matrix4> inverse(const Matrix4& m, float* determinant = nullptr);
Matrix4 transpose(const Matrix4& m);

Matrix4 translation(float x, float y, float z);
Matrix4 translation(Vector3 v);
Matrix4 scaling(float x, float y, float z);
// Rotations by `angle` radians, clockwise when looking along the axis toward the origin
// (left-handed).
Matrix4 rotationX(float angle);
Matrix4 rotationY(float angle);
Matrix4 rotationZ(float angle);
// Rotation about an arbitrary axis; the axis need not be unit length.
Matrix4 rotationAxis(Vector3 axis, float angle);

// Left-handed perspective from a vertical field of view (radians); depth maps to 0..1.
Matrix4 perspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Left-handed view matrix looking from eye toward at.
Matrix4 lookAtLH(Vector3 eye, Vector3 at, Vector3 up);
// Reflection in the plane a*x + b*y + c*z + d = 0 given as (a, b, c, d); the plane is
// normalised first.
Matrix4 reflect(Vector4 plane);

// The row vector v times m.
Vector4 transform(Vector4 v, const Matrix4& m);
// (x, y, z, 1) times m, divided by the resulting w.
Vector3 transformCoord(Vector3 v, const Matrix4& m);
// (x, y, z, 0) times m: directions ignore the translation.
Vector3 transformNormal(Vector3 v, const Matrix4& m);

}  // namespace vorna::math
