#include "platform/math/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vorna::math;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

void expectNear(const Matrix4& actual, const float (&expected)[4][4], float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual(i, j), expected[i][j], tolerance) << "element (" << i << ", " << j << ")";
        }
    }
}

void expectNear(Vector4 actual, Vector4 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

Vector4 point(float x, float y, float z) { return {x, y, z, 1.0f}; }

}  // namespace

TEST(Matrix, ProductAppliesLeftOperandFirst)
{
    // Translate by (1, 0, 0), then rotate 90 degrees about Z: (0,0,0) -> (1,0,0) -> (0,1,0).
    const Matrix4 translateThenRotate = translation(1, 0, 0) * rotationZ(pi / 2);
    expectNear(transform(point(0, 0, 0), translateThenRotate), point(0, 1, 0));
    // The other order rotates the origin (no change) and then translates.
    const Matrix4 rotateThenTranslate = rotationZ(pi / 2) * translation(1, 0, 0);
    expectNear(transform(point(0, 0, 0), rotateThenTranslate), point(1, 0, 0));
}

TEST(Matrix, ProductOfGeneralMatrices)
{
    Matrix4 a;
    Matrix4 b;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a(i, j) = static_cast<float>(i * 4 + j + 1);
            b(i, j) = static_cast<float>((i == j) ? 2 : 0) + static_cast<float>(j == 3 && i == 0);
        }
    }
    // b is 2 * identity plus a 1 in row 0, column 3: column 3 of a*b gains column 0 of a.
    const float expected[4][4] = {{2, 4, 6, 8 + 1}, {10, 12, 14, 16 + 5}, {18, 20, 22, 24 + 9}, {26, 28, 30, 32 + 13}};
    expectNear(a * b, expected);
}

TEST(Matrix, RotationsFollowTheLeftHandedConvention)
{
    struct Case {
        const char* name;
        Matrix4 matrix;
        Vector4 input;
        Vector4 output;
    };
    const Case cases[] = {
        {"X turns +Y to +Z", rotationX(pi / 2), point(0, 1, 0), point(0, 0, 1)},
        {"Y turns +Z to +X", rotationY(pi / 2), point(0, 0, 1), point(1, 0, 0)},
        {"Z turns +X to +Y", rotationZ(pi / 2), point(1, 0, 0), point(0, 1, 0)},
        {"axis X equals rotationX", rotationAxis({2, 0, 0}, pi / 2), point(0, 1, 0), point(0, 0, 1)},
        {"axis Y equals rotationY", rotationAxis({0, 1, 0}, pi / 2), point(0, 0, 1), point(1, 0, 0)},
        {"axis (1,1,1) cycles the axes", rotationAxis({1, 1, 1}, 2 * pi / 3), point(1, 0, 0), point(0, 1, 0)},
        {"scaling", scaling(2, 3, 4), point(1, 1, 1), point(2, 3, 4)},
        {"translation", translation(Vector3{5, -6, 7}), point(1, 1, 1), point(6, -5, 8)},
        // At a quarter turn every cosine is zero and hides a wrong sign or a swapped sine; at 30
        // degrees (cos = 0.8660254, sin = 0.5) the rows (cos, sin) and (-sin, cos) of the turned
        // plane give (2 cos - sin, 2 sin + cos) = (1.2320508, 1.8660254) for the point (2, 1).
        {"X by 30 degrees", rotationX(pi / 6), point(0, 2, 1), point(0, 1.2320508f, 1.8660254f)},
        {"Z by 30 degrees", rotationZ(pi / 6), point(2, 1, 0), point(1.2320508f, 1.8660254f, 0)},
        // Y's turned plane runs from Z to X: (z, x) = (2, 1) goes to (1.2320508, 1.8660254).
        {"Y by 30 degrees", rotationY(pi / 6), point(1, 0, 2), point(1.8660254f, 0, 1.2320508f)},
        // Axis k = (1, 1, 0) / sqrt 2, 60 degrees, v = +X: v cos + (k x v) sin + k (k.v)(1 - cos)
        // = (0.5, 0, 0) + (0, 0, -0.7071068) 0.8660254 + (0.25, 0.25, 0) = (0.75, 0.25, -0.6123724).
        {"axis (1,1,0) by 60 degrees", rotationAxis({3, 3, 0}, pi / 3), point(1, 0, 0),
         point(0.75f, 0.25f, -0.6123724f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(transform(c.input, c.matrix), c.output);
    }
}

TEST(Matrix, InverseUndoesTheTransformAndRefusesSingularMatrices)
{
    const Matrix4 m = scaling(2, 3, 4) * rotationAxis({1, 2, 3}, 0.7f) * translation(1, -2, 3);
    float determinant = 0;
    const auto inv = inverse(m, &determinant);
    ASSERT_TRUE(inv.has_value());
    EXPECT_NEAR(determinant, 24.0f, 1e-3f);
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    expectNear(m * *inv, identity);
    expectNear(*inv * m, identity);

    EXPECT_FALSE(inverse(scaling(1, 0, 1)).has_value());
}

TEST(Matrix, TransposeSwapsRowsAndColumns)
{
    const Matrix4 t = transpose(translation(1, 2, 3));
    const float expected[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}};
    expectNear(t, expected);
}

TEST(Matrix, PerspectiveFovLHMapsNearAndFarToZeroAndOne)
{
    const Matrix4 p = perspectiveFovLH(pi / 2, 2.0f, 1.0f, 101.0f);
    // cot(45 deg) = 1, x scale = 1 / aspect; z' = z * f/(f-n) - n*f/(f-n); w' = z.
    const float expected[4][4] = {
        {0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}};
    expectNear(p, expected);
    const Vector4 nearPoint = transform(point(0, 0, 1), p);
    const Vector4 farPoint = transform(point(0, 0, 101), p);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);

    // At 90 degrees cot(fov / 2) = tan(fov / 2) = 1 and near = 1 hides n * f against f. At 60
    // degrees, aspect 2, near 2, far 10: y scale cot 30 = 1.7320508, x scale 1.7320508 / 2 =
    // 0.8660254, z scale f / (f - n) = 1.25 and offset -n f / (f - n) = -2.5.
    const Matrix4 narrow = perspectiveFovLH(pi / 3, 2.0f, 2.0f, 10.0f);
    const float narrowExpected[4][4] = {
        {0.8660254f, 0, 0, 0}, {0, 1.7320508f, 0, 0}, {0, 0, 1.25f, 1}, {0, 0, -2.5f, 0}};
    expectNear(narrow, narrowExpected);
}

TEST(Matrix, LookAtLHPutsTheTargetOnThePositiveZAxis)
{
    const Matrix4 view = lookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    const float expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}};
    expectNear(view, expected);

    // Looking down +X from the origin: the world +X becomes view +Z, world +Z becomes view -X.
    const Matrix4 side = lookAtLH({0, 0, 0}, {10, 0, 0}, {0, 1, 0});
    expectNear(transform(point(3, 0, 0), side), point(0, 0, 3));
    expectNear(transform(point(0, 0, 1), side), point(-1, 0, 0));

    // A view along no axis, with an up that is neither unit length nor square to the view:
    // z = (at - eye) / |at - eye| = (3, 4, 0) / 5 = (0.6, 0.8, 0); x = normalise(up x z) =
    // normalise(-2.4, 1.8, 0) = (-0.8, 0.6, 0); y = z x x = (0, 0, 1). The rows hold the axes as
    // columns; the last is (-x.eye, -y.eye, -z.eye) = (-0.4, -3, -2.2) for eye (1, 2, 3).
    const Matrix4 oblique = lookAtLH({1, 2, 3}, {4, 6, 3}, {0.3f, 0.4f, 3});
    const float obliqueExpected[4][4] = {{-0.8f, 0, 0.6f, 0}, {0.6f, 0, 0.8f, 0}, {0, 1, 0, 0}, {-0.4f, -3, -2.2f, 1}};
    expectNear(oblique, obliqueExpected);
}

TEST(Matrix, ReflectMirrorsInANormalisedPlane)
{
    // The plane y = 1 given unnormalised as (0, 2, 0, -2).
    const Matrix4 r = reflect({0, 2, 0, -2});
    const float expected[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 2, 0, 1}};
    expectNear(r, expected);
    expectNear(transform(point(3, 5, 7), r), point(3, -3, 7));

    // A tilted plane, x + y = 2: (3, 1, 0) lies sqrt 2 from it along (1, 1, 0) / sqrt 2, so its
    // image is (3, 1, 0) - 2 sqrt 2 (1, 1, 0) / sqrt 2 = (1, -1, 0); points on the plane stay.
    const Matrix4 tilted = reflect({2, 2, 0, -4});
    expectNear(transform(point(3, 1, 0), tilted), point(1, -1, 0));
    expectNear(transform(point(0.5f, 1.5f, 4), tilted), point(0.5f, 1.5f, 4));
}

TEST(Vector, NormalizeKeepsZeroAndScalesToUnitLength)
{
    EXPECT_EQ(normalize(Vector3{}), Vector3{});
    EXPECT_EQ(normalize(Vector4{}), Vector4{});
    const Vector3 n = normalize(Vector3{3, 0, 4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
    const Vector4 n4 = normalize(Vector4{0, 0, 0, -2});
    EXPECT_FLOAT_EQ(n4.w, -1.0f);
}

TEST(Vector, CrossAndDotProducts)
{
    const Vector3 c = cross({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(c, (Vector3{0, 0, 1}));
    EXPECT_FLOAT_EQ(dot(Vector3{1, 2, 3}, Vector3{4, 5, 6}), 32.0f);
}
