/*
 * Builds and combines 4x4 transforms for row vectors, where v.x scales row 0 of the matrix and v.w
 * scales row 3. The builders start from a zero or identity matrix and fill in just the entries
 * that differ, using normalize, cross and dot for axes. transform does the full product, and
 * transformCoord and transformNormal call it with w set to 1 or 0. The functions share no state
 * and return new values.
 */
#include "platform/math/Matrix.h"

#include <cmath>

namespace vorna::math {

Matrix4 Matrix4::identity()
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        r.m[i][i] = 1.0f;
    }
    return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// Works on 2x2 minors: s0 to s5 come from rows 0 and 1, c0 to c5 from rows 2 and 3. Both sets use
// the column pairs 01, 02, 03, 12, 13, 23 in that order, so s0 is matched with c5, s1 with c4 and
// so on.
std::optional<Matrix4> inverse(const Matrix4& matrix, float* determinant)
{
    // Cofactor expansion through the 2x2 minors of the top and bottom row pairs.
    const auto& m = matrix.m;
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];

    // Each top minor is multiplied by the bottom minor of the two remaining columns. For
    // scaling(2, 3, 4) only s0 = 6 and c5 = 4 contribute, giving 24.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Stored before the singular test, so the caller receives the value even when no inverse is
    // returned.
    if (determinant != nullptr) {
        *determinant = det;
    }
    // Only an exact zero or a non-finite value is refused; a small nonzero determinant passes this
    // test.
    if (det == 0.0f || !std::isfinite(det)) {
        return std::nullopt;
    }
    const float k = 1.0f / det;

    Matrix4 r;
    auto& o = r.m;
    // These are transposed cofactors: o[i][j] is built without row j and column i of m, then
    // scaled by 1 / det.
    o[0][0] = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * k;
    o[0][1] = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * k;
    o[0][2] = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * k;
    o[0][3] = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * k;
    o[1][0] = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * k;
    o[1][1] = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * k;
    o[1][2] = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * k;
    o[1][3] = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * k;
    o[2][0] = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * k;
    o[2][1] = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * k;
    o[2][2] = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * k;
    o[2][3] = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * k;
    o[3][0] = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * k;
    o[3][1] = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * k;
    o[3][2] = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * k;
    o[3][3] = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * k;
    return r;
}

Matrix4 transpose(const Matrix4& m)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m.m[j][i];
        }
    }
    return r;
}

// The offsets sit in row 3, which is multiplied by w, so they move points (w = 1) and leave
// directions (w = 0) alone.
Matrix4 translation(float x, float y, float z)
{
    Matrix4 r = Matrix4::identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix4 translation(Vector3 v) { return translation(v.x, v.y, v.z); }

Matrix4 scaling(float x, float y, float z)
{
    Matrix4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    r.m[3][3] = 1.0f;
    return r;
}

// Turns +Y toward +Z: at 90 degrees (0, 1, 0) picks up row 1 and becomes (0, 0, 1).
Matrix4 rotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 r = Matrix4::identity();
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

// Turns +Z toward +X, which is why the minus sign sits above the diagonal here and below it in the
// other two.
Matrix4 rotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 r = Matrix4::identity();
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

// Turns +X toward +Y.
Matrix4 rotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 r = Matrix4::identity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// The formula holds for a unit axis, hence the normalize. With the axis (0, 0, 1) the entries
// reduce to those of rotationZ.
Matrix4 rotationAxis(Vector3 axis, float angle)
{
    const Vector3 v = normalize(axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    Matrix4 r = Matrix4::identity();
    r.m[0][0] = t * v.x * v.x + c;
    r.m[0][1] = t * v.x * v.y + s * v.z;
    r.m[0][2] = t * v.x * v.z - s * v.y;
    r.m[1][0] = t * v.x * v.y - s * v.z;
    r.m[1][1] = t * v.y * v.y + c;
    r.m[1][2] = t * v.y * v.z + s * v.x;
    r.m[2][0] = t * v.x * v.z + s * v.y;
    r.m[2][1] = t * v.y * v.z - s * v.x;
    r.m[2][2] = t * v.z * v.z + c;
    return r;
}

// Copies view-space z into w, so the later division by w shrinks distant things. With zNear 1 and
// zFar 101 the depth terms are 1.01 and -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1. The
// two distances must differ, and aspect must not be 0.
Matrix4 perspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    Matrix4 r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    return r;
}

// The camera axes form the columns, so multiplying a point by the matrix projects it onto each
// axis. up must not be parallel to the viewing direction, or its cross product with zAxis has no
// length.
Matrix4 lookAtLH(Vector3 eye, Vector3 at, Vector3 up)
{
    const Vector3 zAxis = normalize(at - eye);
    const Vector3 xAxis = normalize(cross(up, zAxis));
    // Needs no normalize, as the cross product of two perpendicular unit vectors already has
    // length 1.
    const Vector3 yAxis = cross(zAxis, xAxis);
    Matrix4 r = Matrix4::identity();
    r.m[0][0] = xAxis.x;
    r.m[1][0] = xAxis.y;
    r.m[2][0] = xAxis.z;
    r.m[0][1] = yAxis.x;
    r.m[1][1] = yAxis.y;
    r.m[2][1] = yAxis.z;
    r.m[0][2] = zAxis.x;
    r.m[1][2] = zAxis.y;
    r.m[2][2] = zAxis.z;
    // Row 3 shifts the eye to the origin, measured along the camera's own axes.
    r.m[3][0] = -dot(xAxis, eye);
    r.m[3][1] = -dot(yAxis, eye);
    r.m[3][2] = -dot(zAxis, eye);
    return r;
}

Matrix4 reflect(Vector4 plane)
{
    const float len = length(Vector3{plane.x, plane.y, plane.z});
    // The distance term is scaled along with the normal, so the plane itself stays where it was. A
    // zero normal is left as it is to avoid dividing by 0.
    const Vector4 p = len == 0.0f ? plane : plane * (1.0f / len);
    const float n[4] = {p.x, p.y, p.z, p.w};
    Matrix4 r = Matrix4::identity();
    for (int row = 0; row < 4; ++row) {
        // Column 3 is left alone so that w is preserved. For the plane (0, 1, 0, -2) the y column
        // holds -1 and an offset of 4, so y = 5 maps to -1, its mirror image about y = 2.
        for (int column = 0; column < 3; ++column) {
            r.m[row][column] -= 2.0f * n[row] * n[column];
        }
    }
    return r;
}

Vector4 transform(Vector4 v, const Matrix4& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vector3 transformCoord(Vector3 v, const Matrix4& m)
{
    const Vector4 r = transform({v.x, v.y, v.z, 1.0f}, m);
    // A w of 0 is replaced by 1, which returns the undivided coordinates.
    const float w = r.w == 0.0f ? 1.0f : r.w;
    return {r.x / w, r.y / w, r.z / w};
}

// The result is not normalised again, so a scaling matrix also changes its length.
Vector3 transformNormal(Vector3 v, const Matrix4& m)
{
    const Vector4 r = transform({v.x, v.y, v.z, 0.0f}, m);
    return {r.x, r.y, r.z};
}

}  // namespace vorna::math
