/*
 * Computes the credits scene's placements and motions as plain numbers and matrices, without a
 * device. The layout functions run at load and most of them draw from the shared generator, so the
 * order of their calls and of the draws within them is part of the result. The motion functions
 * work from the scene time: moveClouds and moveOrbit rewrite the arrays that the scatter functions
 * filled, using the phases and rates stored there. Up is towards negative z throughout.
 */
#include "scenes/CreditsLayout.h"

#include "scenes/LandscapeTrees.h"
#include "scenes/RockSpiral.h"
#include "scenes/SceneMaths.h"

#include <cmath>

namespace vorna::credits {

// Tree k starts at beat 8 + 2k, so the first starts at 8 and the last, k = 25, at 58 and is full
// grown at 90.
Trees placeTrees(RandomGenerator& random)
{
    Trees trees;
    for (int slot = 0; slot < treeSlots; ++slot) {
        // Drawn for all 38 slots, before the test below, so that the number of draws does not
        // depend on how many trees stand.
        trees.angles[slot] = signedDraw(random) * pi;
        if (slot < treeCount) {
            // Stored with y and z exchanged against the world: a foot of (10, 20, 30) becomes (10,
            // -30, 20), and the translation below, taking x, z, y, puts the tree at (10, 20, -30).
            // Whoever reads positions has to swap back in the same way.
            trees.positions[slot] = {landscape::treeFeet[slot][0], -landscape::treeFeet[slot][2],
                                     landscape::treeFeet[slot][1]};
        }
    }
    for (int k = 0; k < treeCount; ++k) {
        const math::Vector3 p = trees.positions[k];
        // Order matters: the mesh is scaled and tipped upright, then turned about the vertical z
        // axis, and moved last so that it turns on its own foot.
        trees.worlds[k] = math::scaling(5, 5, 5) * math::rotationX(-pi / 2) * math::rotationZ(trees.angles[k]) *
                          math::translation(p.x, p.z, p.y);
        // Each tree starts two beats after the one before and grows for 32 beats.
        trees.grow[k] = {32.0f, 2.0f * static_cast<float>(k) + 8.0f, 0.0f, 0.0f};
    }
    return trees;
}

std::vector<float> groundCentres(RandomGenerator& random)
{
    // Four floats a particle but three draws, as w is fixed at 1: 6144 draws for 2048 particles.
    std::vector<float> ground(std::size_t(groundParticles) * 4);
    for (std::size_t i = 0; i < ground.size(); i += 4) {
        ground[i] = signedDraw(random) * 250.0f;
        ground[i + 1] = signedDraw(random) * 250.0f;
        ground[i + 2] = -50.0f * unitDraw(random);
        ground[i + 3] = 1.0f;
    }
    return ground;
}

Attractors placeAttractors(const Trees& trees, RandomGenerator& random)
{
    Attractors attractors;
    attractors.centres.resize(std::size_t(attractorParticles) * 4);
    attractors.sizes.resize(attractorParticles);
    for (int j = 0; j < attractorParticles; ++j) {
        // There are fewer attractors than trees, so slot j always holds a real foot. The centre
        // below takes tree.z as its y and tree.y as its z, undoing the swap made in placeTrees.
        const math::Vector3 tree = trees.positions[j];
        // Each draw has its own statement: as arguments of one call their order would be left to
        // the compiler.
        const float dx = signedDraw(random) * 2500.0f;
        const float dy = signedDraw(random) * 2500.0f;
        const float dz = signedDraw(random) * 1250.0f;
        attractors.centres[std::size_t(j) * 4] = tree.x + dx;
        attractors.centres[std::size_t(j) * 4 + 1] = tree.z + dy;
        attractors.centres[std::size_t(j) * 4 + 2] = tree.y + dz;
        attractors.sizes[j] = signedDraw(random) * 0.9375f + 1.0f;
        // Phase, speed, radius and height of a motion the system never shows: drawn only so that
        // every later layout gets the numbers it always got.
        signedDraw(random);
        unitDraw(random);
        unitDraw(random);
        unitDraw(random);
    }
    return attractors;
}

void layTubeTracks(std::array<SplinePath, 2>& tracks, RandomGenerator& random)
{
    // The tubes hang 4940 below the credits and are drawn lifted by 5000, sagging upwards.
    constexpr float drop = 4940.0f;
    // Tube m runs from credit m to credit m + 1, so three credits need two tubes. All of the first
    // tube's draws come before the second's.
    for (int m = 0; m < 2; ++m) {
        const math::Vector3 a = creditPlaces[m] + math::Vector3{0, 0, drop};
        const math::Vector3 b = creditPlaces[m + 1] + math::Vector3{0, 0, drop};
        for (int k = 0; k < tubePoints; ++k) {
            // The factor is about 1/23, so the 24 points run from s = 0 to s = 1. The sine makes
            // the scatter and the sag vanish at both ends and peak in the middle, where z is about
            // 100 less than on the straight line.
            const float s = static_cast<float>(k) * 0.0434783f;
            math::Vector3 p = a * (1.0f - s) + b * s;
            const float w = std::sin(s * pi);
            p.x += signedDraw(random) * 37.0f * w;
            p.y += signedDraw(random) * 37.0f * w;
            p.z -= 4.0f * 25.0f * w;
            tracks[m].addPoint(s, p.x, p.y, p.z);
        }
    }
    for (SplinePath& track : tracks) {
        track.finalize();
    }
}

// The scale s falls from 100 at the first rock to 32.2 at the last. Each rock turns about 9
// degrees further than the one below, a full turn in some 40 rocks. The path's height is
// subtracted from z, since up is negative. rockPath has to yield at least rockCount points.
std::array<math::Matrix4, rockCount> rockWorlds()
{
    std::array<math::Matrix4, rockCount> worlds{};
    std::vector<math::Vector3> path = rockPath();
    for (int i = 0; i < rockCount; ++i) {
        const math::Vector3 p = path[i] * 12.5f;
        const float s = (50.0f - 0.1f * static_cast<float>(i)) * 2.0f;
        worlds[i] = math::scaling(s, s, 0.75f * s) * math::rotationX(-pi / 2) *
                    math::rotationZ(pi / 2 - 0.15702182f * static_cast<float>(i)) *
                    math::translation(p.x + rockOffset.x, p.y + rockOffset.y, rockOffset.z - 1.35f * p.z + 1050.0f);
    }
    return worlds;
}

namespace {

// phase and rate hold `motions` values in a row for each particle, so motion m of particle j is at
// j * motions + m. Readers must use the same stride: 2 for clouds, 3 for sparks.
Particles withRoom(std::size_t count, std::size_t motions)
{
    Particles particles;
    particles.centres.assign(count * 4, 0.0f);
    particles.size.resize(count);
    particles.fade.resize(count);
    particles.paramA.resize(count);
    particles.phase.resize(count * motions);
    particles.rate.resize(count * motions);
    return particles;
}

}  // namespace

Particles scatterClouds(RandomGenerator& random)
{
    const auto n = std::size_t(cloudParticles);
    Particles cloud = withRoom(n, 2);
    for (std::size_t j = 0; j < n; ++j) {
        float* centre = &cloud.centres[j * 4];
        centre[0] = rockOffset.x + signedDraw(random) * 600.0f;
        centre[1] = rockOffset.y + signedDraw(random) * 600.0f;
        centre[2] = rockOffset.z - unitDraw(random) * 12000.0f;
        cloud.size[j] = (unitDraw(random) + 1.0f) * 500.0f;
        // One draw fills both; moveClouds later overwrites fade, while paramA keeps the drawn
        // value.
        cloud.fade[j] = cloud.paramA[j] = unitDraw(random);
        cloud.phase[j * 2] = signedDraw(random) * pi;
        cloud.rate[j * 2] = signedDraw(random) * 0.5f + 0.1f;
        cloud.phase[j * 2 + 1] = signedDraw(random) * pi;
        cloud.rate[j * 2 + 1] = signedDraw(random) * 0.5f + 0.1f;
        unitDraw(random);  // a spare value nothing reads, drawn so the later layouts stay put
    }
    return cloud;
}

// Leaves the centres at zero: the sparks have no place until moveOrbit has run.
Particles scatterOrbit(RandomGenerator& random)
{
    const auto n = std::size_t(orbitParticles);
    Particles orbit = withRoom(n, 3);
    for (std::size_t j = 0; j < n; ++j) {
        orbit.size[j] = unitDraw(random) * 10.0f + 30.0f;
        orbit.fade[j] = orbit.paramA[j] = unitDraw(random) * 0.3f + 0.7f;
        orbit.phase[j * 3] = signedDraw(random) * pi;
        orbit.rate[j * 3] = signedDraw(random) * 0.3f + 0.1f;
        orbit.phase[j * 3 + 1] = signedDraw(random) * pi;
        orbit.rate[j * 3 + 1] = signedDraw(random) * 0.3f + 0.1f;
        orbit.phase[j * 3 + 2] = signedDraw(random) * pi;
        // Slow along the tower, so the sparks climb and fall over many beats.
        orbit.rate[j * 3 + 2] = signedDraw(random) * 0.01f + 0.005f;
    }
    return orbit;
}

void moveClouds(Particles& clouds, float t)
{
    // Before beat 60 fade swings between -1.5 and 1.5 and size between 0 and 1600; afterwards
    // between -0.1 and 1.1, and 0 and 800. The values jump at the change, which falls on the
    // viewer's hard cut at 60.
    const bool early = t < 60.0f;
    for (std::size_t j = 0; j < clouds.fade.size(); ++j) {
        const float fade = std::sin(t * clouds.rate[j * 2] + clouds.phase[j * 2]);
        const float swell = std::sin(t * clouds.rate[j * 2 + 1] + clouds.phase[j * 2 + 1]) + 1.0f;
        clouds.fade[j] = early ? 1.5f * fade : 0.6f * fade + 0.5f;
        clouds.size[j] = early ? swell * 800.0f : swell * 400.0f;
    }
}

// The three axes swing independently, up to 1750 from the tower's axis in x and in y and 12000 up
// or down, so a spark's path is not a true circle.
void moveOrbit(Particles& orbit, float t)
{
    for (std::size_t j = 0; j < orbit.size.size(); ++j) {
        const float* phase = &orbit.phase[j * 3];
        const float* rate = &orbit.rate[j * 3];
        float* centre = &orbit.centres[j * 4];
        centre[0] = std::cos(t * rate[0] + phase[0]) * 1750.0f + rockOffset.x;
        centre[1] = std::cos(t * rate[1] + phase[1]) * 1750.0f + rockOffset.y;
        centre[2] = rockOffset.z - std::cos(t * rate[2] + phase[2]) * 12000.0f;
    }
}

CreditLight creditLight(float t, float end, RandomGenerator& random)
{
    // For a credit ending at 18, a is 0 at t = 4, 1.5 at 7.75 and 3.2 at 12; the brightness then
    // reaches its cap of 0.9 at about 13.9.
    const float a = 0.4f * (t - end + 14.0f);
    CreditLight light;
    if (a < 0.0f) {
        light.diffuse = 0.0f;
    } else if (a < 1.5f) {
        // The draw is scaled by a, so the flicker starts faint and can reach further as a grows.
        // Only this branch draws, brightness first and flash second.
        light.diffuse = clampValue(unitDraw(random) * a, 0.0f, 0.6f);
        light.flash = unitDraw(random);
    } else if (a < 3.2f) {
        light.diffuse = 0.6f;
    } else {
        light.diffuse = clampValue((a - 3.2f) * 0.4f + 0.6f, 0.0f, 0.9f);
    }
    return light;
}

math::Matrix4 boxWorld(int k, float t)
{
    const auto fk = static_cast<float>(k);
    // Neighbours turn in opposite senses.
    const float e = k % 2 == 0 ? std::sin(0.35f * fk + t) * 0.08f + 0.1f + 0.125f * t
                               : -(std::sin(0.35f * fk + t + 0.5f) * 0.08f + 0.1f + 0.125f * t);
    // Below t = 135.7 sx is negative. As it scales both x and z, the box is turned half round, not
    // mirrored. sy is 70 at t = 68 and gains 25 a beat.
    const float sx = (t - 144.0f) * 0.6f + 5.0f;
    const float sy = (t - 68.0f) * 25.0f + 70.0f;
    return math::scaling(sx, sy, sx) * math::translation(700, 0, 0) * math::rotationX(pi / 2) *
           math::rotationZ(0.36959913f * fk + e) * math::translation(rockOffset.x, rockOffset.y, rockOffset.z);
}

// At t = 0 about 70 rocks stand, and the whole tower from about t = 27. The condition uses the
// same expression as drawRocks, so both agree on a rock's age.
int visibleRocks(float t)
{
    int count = 0;
    while (count < rockCount && t + 8.0f - 0.1f * static_cast<float>(count) >= 1.0f) {
        ++count;
    }
    return count;
}

}  // namespace vorna::credits
