/*
 * Turns authored keys into curve keys with an incoming and an outgoing control point, and turns
 * the two evaluated tracks into a view and a camera matrix. Keys go in first, then finalize, then
 * evaluate with rising times; rewind sends both tracks back together so that they stay in step.
 */
#include "scene/CameraPath.h"

namespace vorna {

using math::Vector3;

CameraPath::CameraPath() = default;

void CameraPath::addKey(float time, float x, float y, float z, float tx, float ty, float tz, int track, int tangentMode)
{
    const Vector3 value{x, y, z};
    const Vector3 given{tx, ty, tz};
    Key key{value, value, value, time};  // an unknown tangent mode leaves the curve flat here
    if (tangentMode == ControlPoint) {
        key.outControl = given;
        // Mirroring keeps the value midway between its controls: value 10 with control 12 gives 8
        // on the incoming side. In Tangent mode a tangent of 2 yields the same pair.
        key.inControl = 2.0f * value - given;
    } else if (tangentMode == Tangent) {
        key.outControl = value + given;
        key.inControl = value - given;
    }

    if (track == Position) {
        positionTrack_.appendKey(key);
    } else if (track == Rotation) {
        // All three points are scaled alike, so the curve keeps its shape in radians; 180 becomes
        // about 3.14159.
        key.value = key.value * degreeFactor;
        key.outControl = key.outControl * degreeFactor;
        key.inControl = key.inControl * degreeFactor;
        rotationTrack_.appendKey(key);
    }
}

void CameraPath::finalize()
{
    positionTrack_.finalize();
    rotationTrack_.finalize();
}

void CameraPath::rewind()
{
    positionTrack_.rewind();
    rotationTrack_.rewind();
}

void CameraPath::evaluate(float time)
{
    // A track whose cursor has reached its last key keeps its last result.
    if (positionTrack_.cursor() < positionTrack_.keyCount() - 1) {
        position_ = positionTrack_.evaluateForward(time);
    }
    if (rotationTrack_.cursor() < rotationTrack_.keyCount() - 1) {
        angles_ = rotationTrack_.evaluateForward(time);
    }

    // Rebuilt even when both tracks have ended, from the position and angles kept from earlier
    // calls.
    const math::Matrix4 rx = math::rotationAxis({1.0f, 0.0f, 0.0f}, angles_.x);
    const math::Matrix4 ry = math::rotationAxis({0.0f, 1.0f, 0.0f}, angles_.y);
    const math::Matrix4 rz = math::rotationAxis({0.0f, 0.0f, 1.0f}, angles_.z);
    const math::Matrix4 t = math::translation(position_);
    const math::Matrix4 rotation = rz * ry * rx;
    viewMatrix_ = t * rotation;
    cameraMatrix_ = rotation * t;
}

}  // namespace vorna
