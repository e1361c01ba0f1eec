#pragma once

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"
#include "scene/RandomGenerator.h"
#include "timing/KeyTrack.h"

#include <array>
#include <cstddef>
#include <vector>

// The credits scene's procedural layout and per-frame motion, free of any device: where the trees
// stand and turn, the draws of the two particle systems the scene never shows, the tubes between
// the credits, the rock tower, the clouds and sparks around it, the credits' flicker and the box
// ring. Every layout draws from the show's generator in a fixed order and number: each later
// scene's layout depends on it.

namespace vorna::credits {

inline constexpr int creditCount = 3;
inline constexpr int treeCount = 26;
// Angles are drawn for more slots than there are trees; the spare draws keep later layouts.
inline constexpr int treeSlots = 38;
inline constexpr int rockCount = 340;
inline constexpr int boxCount = 17;
inline constexpr int groundParticles = 2048;
inline constexpr int attractorParticles = 4;
inline constexpr int cloudParticles = 512;
inline constexpr int orbitParticles = 1024;
inline constexpr int tubePoints = 24;

// The world point every tower, box ring and particle cloud of the scene turns about.
inline constexpr math::Vector4 rockOffset{-3692.0f, 2109.0f, -299.0f, 0.0f};

// Where the credits stand and how they are turned about their upright; the tubes run between them.
inline constexpr math::Vector3 creditPlaces[creditCount] = {{750, -4000, 400}, {-470, -3300, 500}, {-2950, -3650, 500}};
inline constexpr float creditTurns[creditCount] = {0.6f, 0.7f, 0.0f};

struct Trees {
    std::array<float, treeSlots> angles{};
    std::array<math::Vector3, treeSlots> positions{};  // the trees' feet; zero for the spare slots
    std::array<math::Matrix4, treeCount> worlds{};
    std::array<math::Vector4, treeCount> grow{};  // growth length and start beat, as the tree effect reads them
};

// One angle per slot (one draw each, the spare slots too); the trees stand on their feet in the
// landscape and start growing two beats after one another.
Trees placeTrees(RandomGenerator& random);

// The ground system's centres (three draws per particle). The system is never drawn; only its draws
// matter.
std::vector<float> groundCentres(RandomGenerator& random);

// The attractor system's centres and sizes around the first trees (eight draws per particle, four
// of them for a motion the system never shows). Never drawn either.
struct Attractors {
    std::vector<float> centres;  // four floats per particle
    std::vector<float> sizes;
};
Attractors placeAttractors(const Trees& trees, RandomGenerator& random);

// The two tubes' centre lines from credit to credit: tubePoints points each (two draws per point),
// hanging 4940 below the credits and sagging towards them.
void layTubeTracks(std::array<SplinePath, 2>& tracks, RandomGenerator& random);

// The tower's rocks along the spiral, each a little smaller than the one below. No draws.
std::array<math::Matrix4, rockCount> rockWorlds();

// Per-particle sources of the cloud and orbit systems.
struct Particles {
    std::vector<float> centres;  // four floats per particle
    std::vector<float> size;
    std::vector<float> fade;
    std::vector<float> paramA;
    std::vector<float> phase;  // cloud: fade, size; orbit: x, y, z
    std::vector<float> rate;
};

// The clouds up the tower (ten draws per cloud, the last a spare value nothing reads).
Particles scatterClouds(RandomGenerator& random);
// The sparks orbiting the tower (eight draws per spark).
Particles scatterOrbit(RandomGenerator& random);

// The clouds swell and flare while the credits run, then settle into a calmer drift.
void moveClouds(Particles& clouds, float t);
// The sparks circle the tower and climb and fall along it.
void moveOrbit(Particles& orbit, float t);

// What one credit looks like in a frame.
struct CreditLight {
    float diffuse = 0.0f;  // brightness of the letters
    float flash = 0.0f;    // random flash while it flickers in
};

// A credit that is gone at scene time `end`: dark until 14 beats before, then a random flicker for
// 3.75 beats (two draws from `random` per frame), a steady 0.6, and from 6 beats before its end a
// rise towards 0.9.
CreditLight creditLight(float t, float end, RandomGenerator& random);

// Box k of the ring that rises from scene time 68 on.
math::Matrix4 boxWorld(int k, float t);

// How many rocks of the tower stand at scene time t: ten more every beat, the first from t = -7.
int visibleRocks(float t);

}  // namespace vorna::credits
