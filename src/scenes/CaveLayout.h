#pragma once

#include "platform/math/Matrix.h"
#include "scene/RandomGenerator.h"
#include "scenes/CameraKeys.h"
#include "timing/KeyTrack.h"

#include <span>
#include <vector>

// What the cave scene decides without the graphics device: its hand-cut camera, the random
// layout drawn at load and the rules that place things each frame.

namespace vorna::cave {

constexpr int dustCount = 2048;
constexpr int pipeCount = 8;
// Scene times at which the camera cuts to a new shot.
constexpr float cuts[] = {12.0f, 15.0f, 28.0f, 39.0f, 40.0f};
// The creatures swim in from this time on, the frame from the next.
constexpr float creaturesFrom = 12.0f;
constexpr float frameFrom = 15.0f;

// Keys sharing a time make the cuts: the path jumps from one key to the next at that beat.
std::span<const CameraKey> cameraKeys();

// Five draws per mote: its home x, y, z, then two for its sideways drift.
void scatterDust(std::vector<float>& homes, std::vector<float>& velocities, RandomGenerator& random);
// One draw for the pipe's colour, then 100 points spiralling round the cave with six or nine
// draws each (three of them kept): 889 in all.
void layPipePath(SplinePath& path, math::Vector4& colour, int pipe, RandomGenerator& random);

// Every mote at home + t * velocity.
void placeDust(const std::vector<float>& homes, const std::vector<float>& velocities, float t,
               std::vector<float>& centres);
// The dust's green-gold colour, faded in over the first eight beats; alpha carries the fade.
math::Vector4 dustColour(float t);

struct Pose {
    math::Matrix4 world;
    math::Matrix4 rotation;  // turns the normals
};
Pose creaturePose(int creature, float t);
Pose statuePose();

}  // namespace vorna::cave
