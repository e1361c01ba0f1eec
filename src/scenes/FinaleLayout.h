#pragma once

#include "platform/math/Matrix.h"
#include "scene/CameraPath.h"
#include "scene/RandomGenerator.h"

#include <array>
#include <vector>

// The finale's fixed layout and its frame-to-frame rules, kept apart from drawing so the parts
// that shape the show (random draw order, camera schedule, crossfade curve, sort order) can be
// checked without a device.
namespace vorna::finale {

inline constexpr int cameraCount = 6;
inline constexpr int treeCount = 12;
inline constexpr int leafSystemCount = 10;  // the first ten trees shed leaves
inline constexpr int leavesPerSystem = 256;
inline constexpr int rockCount = 340;
// From here on the landscape is gone and only the title stands on black.
inline constexpr float titleAloneFrom = 118.0f;
// Sub-scenes from this index on show the title.
inline constexpr int firstTitleSubScene = 3;

void buildCameras(std::array<CameraPath, cameraCount>& cameras);

struct Trees {
    // Stored with the second and third coordinates exchanged and the new second negated, as
    // the terrain's light pools expect them.
    std::array<math::Vector3, treeCount> positions;
    std::array<float, treeCount> angle{};
    std::array<math::Matrix4, treeCount> world;
    std::array<math::Vector4, treeCount> grow;
};

// Draws twelve angles, then per tree one discarded value and the two growth timings.
Trees placeTrees(RandomGenerator& random);

// Where tree k stands in the world: (x0, y0, -z0) of its table row.
math::Vector3 treeBase(const Trees& trees, int k);

// The per-particle source data of one tree's leaves.
struct Leaves {
    std::vector<float> centres;  // four floats per leaf; the fourth unused
    std::vector<float> size, fade, paramA, fadePhase, fadeRate, sizePhase, sizeRate;
    std::vector<float> spare;  // drawn with the rest but never read
};

// Ten draws per leaf, in the order the layout depends on, scattered around and below `base`.
void layoutLeaves(math::Vector3 base, RandomGenerator& random, Leaves& leaves);

// Leaves fade in between beats 8 and 24 and keep twinkling and breathing on their own phases.
void animateLeaves(Leaves& leaves, float t);

// The 340 rock instances of the spiral tower.
std::vector<math::Matrix4> rockWorlds();

// The manta flies its track until beat 80, then crosses diagonally, with no blend between.
math::Matrix4 mantaWorld(float t, math::Vector3 trackPoint);

// What a frame shows: one sub-scene, or an 8-beat crossfade from `from` to `to` whose progress
// is `blend` (0 at its start, rising smoothly towards 1).
struct Frame {
    int from = 0;
    int to = -1;  // -1: no crossfade
    float blend = 0.0f;
};

Frame frameAt(float t);

// (1 - cos(elapsed * pi / 8)) / 2.
float crossfadeFactor(float t, float start);

struct LeafOrder {
    int system = 0;
    float key = 0.0f;
};

// Distance-like key of a leaf cloud centred at c for a camera at position e (the eye sits at
// minus e); the height is taken from the cloud alone.
float leafKey(math::Vector3 c, math::Vector3 e);

// Ascending keys; ties keep the lower system index first.
void sortLeafOrder(std::vector<LeafOrder>& order);

}  // namespace vorna::finale
