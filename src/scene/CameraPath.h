#pragma once

#include "platform/math/Matrix.h"
#include "timing/KeyTrack.h"

namespace vorna {

// A camera flown along two key tracks over scene time: a position and three rotation angles
// (authored in degrees, stored in radians). Evaluation only moves forward in time.
class CameraPath {
public:
    enum Track { Position = 0, Rotation = 1 };
    enum TangentMode { ControlPoint = 0, Tangent = 1 };

    CameraPath();

    // Mode ControlPoint: (tx, ty, tz) is the outgoing control point, mirrored through the value
    // for the incoming one. Mode Tangent: it is the tangent added and subtracted. Keys for any
    // track other than Position or Rotation are dropped.
    void addKey(float time, float x, float y, float z, float tx, float ty, float tz, int track, int tangentMode);
    void finalize();
    // Updates position, angles and both matrices; times must not decrease between calls.
    void evaluate(float time);
    // For a show that starts over: evaluate searches from the first keys again.
    void rewind();

    // Translation, then rotations about Z, Y and X: the eye sits at minus the position.
    const math::Matrix4& viewMatrix() const { return viewMatrix_; }
    // Rotations, then translation.
    const math::Matrix4& cameraMatrix() const { return cameraMatrix_; }
    math::Vector3 position() const { return position_; }
    math::Vector3 angles() const { return angles_; }

private:
    static constexpr float degreeFactor = 0.017453292f;

    KeyTrack positionTrack_;
    KeyTrack rotationTrack_;
    math::Matrix4 viewMatrix_ = math::Matrix4::identity();
    math::Matrix4 cameraMatrix_ = math::Matrix4::identity();
    math::Vector3 position_;
    math::Vector3 angles_;
};

}  // namespace vorna
