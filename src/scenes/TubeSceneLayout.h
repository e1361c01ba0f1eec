#pragma once

#include "platform/math/Matrix.h"
#include "scene/CameraPath.h"
#include "scene/RandomGenerator.h"
#include "timing/KeyTrack.h"

#include <array>

// The tube scene's procedural layout and per-frame motion, free of any device: the pipes' centre
// lines, the stars' wrap, the bar ring and the camera's shake.

namespace vorna::tube {

inline constexpr int pipeCount = 10;
inline constexpr int pointsPerPipe = 200;
inline constexpr int barCount = 17;

// Where the pipes' first half runs along the ring around the axis: the ring angle and whether
// the next run on the ring takes a new one. It carries over from one pipe to the next, so a pipe
// whose first points continue the previous pipe's run stays on that run's angle.
struct RingRun {
    bool newAngle = true;
    float angle = 0.0f;
};

// The 200 points of pipe `pipe`, 200 units apart along z: a loose bundle around the axis
// interrupted by runs on the ring of radius 260 (first half), then a widening spiral (second
// half). Draws two numbers per point off the ring and one per new ring angle.
std::array<math::Vector3, pointsPerPipe> pipePoints(int pipe, RingRun& ring, RandomGenerator& random);

// A star's depth at scene time t: it streams towards -z at its own speed and, once past the
// near face of its box at -500, comes back 3000 units (or a multiple) further on, into
// [-500, 2500).
float starDepth(float homeDepth, float speed, float t);

// The bars' width, swinging between 5 and 20 with a period of 8 beats.
float barWidth(float t);
// How brightly the bars flash: 1 at beats 32 and 64 of the scene, 0 four beats either side.
float barFlash(float t);
// Whether the bars are drawn at scene time t.
bool barsShown(float t);
// Bar i standing on the ring of radius 300 around the axis, 1300 units down it, growing further
// down; odd bars turn the other way.
math::Matrix4 barMatrix(int bar, float t);

// Whether the camera shakes at scene time t, and how hard (0 at the start, 1 at beat 64).
bool shakes(float t);
float shakeWeight(float t);

// The flight down the tube: the camera drifts across the tube and settles on its axis while
// rolling half a turn, looking down +z towards where the pipes come from.
void buildCameraPath(CameraPath& camera);
// The field of view in degrees over scene time: 90, widening to 105 by beat 48.
void buildFieldOfViewTrack(KeyTrack& track);

}  // namespace vorna::tube
