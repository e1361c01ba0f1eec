#include "scene/CameraPath.h"

#include <gtest/gtest.h>

#include <numbers>

using vorna::CameraPath;
using vorna::math::Matrix4;
using vorna::math::Vector3;
using vorna::math::Vector4;

namespace {

void expectNear(const Matrix4& a, const Matrix4& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(a(i, j), b(i, j), tolerance) << "element (" << i << ", " << j << ")";
        }
    }
}

}  // namespace

TEST(CameraPath, RotationKeysAreStoredInRadians)
{
    CameraPath path;
    path.addKey(0.0f, 0.0f, 90.0f, 0.0f, 0.0f, 0.0f, 0.0f, CameraPath::Rotation, CameraPath::Tangent);
    path.addKey(10.0f, 0.0f, 90.0f, 0.0f, 0.0f, 0.0f, 0.0f, CameraPath::Rotation, CameraPath::Tangent);
    path.finalize();
    path.evaluate(5.0f);
    EXPECT_NEAR(path.angles().y, std::numbers::pi_v<float> / 2, 1e-6f);
}

TEST(CameraPath, ZeroAnglesGiveAPureTranslation)
{
    CameraPath path;
    path.addKey(0.0f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::Tangent);
    path.addKey(4.0f, 5.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::Tangent);
    path.finalize();
    path.evaluate(2.0f);
    EXPECT_EQ(path.position(), (Vector3{3.0f, 2.0f, 3.0f}));
    expectNear(path.viewMatrix(), vorna::math::translation(3, 2, 3));
    expectNear(path.cameraMatrix(), path.viewMatrix());
}

TEST(CameraPath, ViewTranslatesFirstAndCameraRotatesFirst)
{
    CameraPath path;
    for (float t : {0.0f, 1.0f}) {
        path.addKey(t, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::Tangent);
        path.addKey(t, 0.0f, 0.0f, 90.0f, 0.0f, 0.0f, 0.0f, CameraPath::Rotation, CameraPath::Tangent);
    }
    path.finalize();
    path.evaluate(0.5f);
    // View: (0,0,0) moves to (10,0,0), then 90 degrees about Z turns it to (0,10,0).
    const Vector4 viewed = vorna::math::transform({0, 0, 0, 1}, path.viewMatrix());
    EXPECT_NEAR(viewed.x, 0.0f, 1e-5f);
    EXPECT_NEAR(viewed.y, 10.0f, 1e-5f);
    // Camera: the rotation leaves the origin, then the translation gives (10,0,0).
    const Vector4 placed = vorna::math::transform({0, 0, 0, 1}, path.cameraMatrix());
    EXPECT_NEAR(placed.x, 10.0f, 1e-5f);
    EXPECT_NEAR(placed.y, 0.0f, 1e-5f);
}

TEST(CameraPath, TangentModesSetTheControlPoints)
{
    // Mode 0 gives the out control point itself: a control point at the value is a flat key.
    // Mode 1 gives a tangent. Both paths below run linearly from 0 to 3 on x.
    CameraPath controlPoints;
    controlPoints.addKey(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::ControlPoint);
    controlPoints.addKey(3.0f, 3.0f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::ControlPoint);
    controlPoints.finalize();
    CameraPath tangents;
    tangents.addKey(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::Tangent);
    tangents.addKey(3.0f, 3.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::Tangent);
    tangents.finalize();
    for (float t : {0.5f, 1.0f, 2.5f}) {
        controlPoints.evaluate(t);
        tangents.evaluate(t);
        EXPECT_NEAR(controlPoints.position().x, t, 1e-5f);
        EXPECT_NEAR(tangents.position().x, t, 1e-5f);
    }
}

TEST(CameraPath, HoldsTheLastKeyAndNeverGoesBack)
{
    CameraPath path;
    path.addKey(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::Tangent);
    path.addKey(1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::Tangent);
    path.addKey(2.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, CameraPath::Position, CameraPath::Tangent);
    path.addKey(5.0f, 9.0f, 9.0f, 9.0f, 0.0f, 0.0f, 0.0f, 7, CameraPath::Tangent);  // unknown track: dropped
    path.finalize();

    path.evaluate(1.5f);
    EXPECT_NEAR(path.position().x, 3.0f, 1e-5f);
    // An earlier time extrapolates the second segment (a flat ease from 2 to 4 at u = -0.5
    // gives 4) instead of going back to the first one (which would give 1).
    path.evaluate(0.5f);
    EXPECT_NEAR(path.position().x, 4.0f, 1e-5f);

    path.evaluate(2.0f);
    const Matrix4 atEnd = path.viewMatrix();
    path.evaluate(50.0f);
    EXPECT_EQ(path.position(), (Vector3{4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(path.viewMatrix(), atEnd);
    EXPECT_EQ(path.angles(), Vector3{});  // no rotation keys: angles stay zero
}
