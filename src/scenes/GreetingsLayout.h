#pragma once

#include "scene/RandomGenerator.h"
#include "scenes/CameraKeys.h"
#include "timing/KeyTrack.h"

#include <optional>
#include <span>
#include <vector>

// What the greetings scene decides without the graphics device: its camera, the
// random layout drawn at load and the rules that move things from frame to
// frame.

namespace vorna::greetings {

constexpr int pipeCount = 8;
constexpr int starCount = 2048;
constexpr int cloudCount = 8192;
// Only the first puffs are mirrored: the water's picture is small and the rest
// would not show.
constexpr int mirroredClouds = 2048;
constexpr int logoCount = 7;
// Stars that rise past this depth re-enter this much lower.
constexpr float starCeiling = -4000.0f;
constexpr float starWrap = 4000.0f;

std::span<const CameraKey> cameraKeys();

// Pipe `pipe` starts at the origin and then wanders through 100 random points,
// deeper layers for higher pipe numbers. Three draws per point.
void layPipePath(SplinePath& path, int pipe, RandomGenerator& random);
// Four draws per star: x, y, z and its (negative) speed.
void scatterStars(std::vector<float>& centres, std::vector<float>& speeds, RandomGenerator& random);
// Three draws per puff, all of them above the water.
void scatterClouds(std::vector<float>& centres, RandomGenerator& random);

// How much of every pipe shows at scene time t: from one ring at beat 2 to all
// of it at beat 94.
float pipeReveal(float t);
// Moves every star by its speed; a star that passes the ceiling wraps once.
void driftStars(std::vector<float>& centres, const std::vector<float>& speeds, float deltaBeats);
// Where logo `logo` is in its eight-beat slot at time t (0 to 1), or nothing
// outside the slot. Slots start four beats apart, so at most two logos show at
// once.
std::optional<float> logoPhase(int logo, float t);

}  // namespace vorna::greetings
