/*
 * Computes where things stand in the finale and how they move: camera curves, trees, leaves,
 * rocks, the manta and the crossfades. Nothing is remembered here between calls; results go to the
 * caller, and movement follows from the t passed in. The random layouts draw from the caller's
 * generator, so the number and order of draws decide the later values. layoutLeaves has to run
 * before animateLeaves, which reads the phases and rates it stored.
 */
#include "scenes/FinaleLayout.h"

#include "scenes/LandscapeTrees.h"
#include "scenes/RockSpiral.h"
#include "scenes/SceneMaths.h"

#include <algorithm>
#include <cmath>

namespace vorna::finale {

namespace {

struct CameraKey {
    int camera;
    int track;
    float time;
    math::Vector3 value;
    math::Vector3 tangent;
};

constexpr int P = CameraPath::Position;
constexpr int R = CameraPath::Rotation;

// Cameras 1 to 5 are only looked through from their crossfade on; their keys at time 0 merely
// anchor the curves.
constexpr CameraKey cameraKeys[] = {
    {0, P, 0, {-900, 880, -555}, {0, 0, -40}},
    {0, P, 36, {800, 880, -300}, {0, 0, 0}},
    {0, R, 0, {150, 0, 270}, {0, 0, 0}},
    {0, R, 16, {100, 0, 270}, {0, 0, 0}},
    {1, P, 0, {0, 0, 0}, {0, 0, 0}},
    {1, P, 28, {2721, 1592, -350}, {0, 0, -40}},
    {1, P, 52, {3021, 1392, -350}, {0, 0, -40}},
    {1, R, 0, {0, 0, 0}, {0, 0, 0}},
    {1, R, 28, {95, 0, 340}, {0, 0, 0}},
    {1, R, 52, {105, 0, 360}, {0, 0, 0}},
    {2, P, 0, {0, 0, 0}, {0, 0, 0}},
    {2, P, 44, {4599, 4592, -350}, {0, 0, -40}},
    {2, P, 68, {4299, 4392, -400}, {0, 0, -40}},
    {2, R, 0, {0, 0, 0}, {0, 0, 0}},
    {2, R, 44, {90, 0, 30}, {0, 0, 0}},
    {2, R, 68, {120, 0, 0}, {0, 0, 0}},
    {3, P, 0, {0, 0, 0}, {0, 0, 0}},
    {3, P, 60, {3622, -2136.95f, -199}, {0, 0, -40}},
    {3, P, 84, {3322, -2136.95f, 0}, {0, 0, -40}},
    {3, R, 0, {0, 0, 0}, {0, 0, 0}},
    {3, R, 60, {130, 0, 170}, {0, 0, 0}},
    {3, R, 84, {90, 0, 140}, {0, 0, 0}},
    {4, P, 0, {0, 0, 0}, {0, 0, 0}},
    {4, P, 76, {3159, 1152, 0}, {0, 0, -40}},
    {4, P, 100, {2559, 2352, 0}, {0, 0, -40}},
    {4, R, 0, {0, 0, 0}, {0, 0, 0}},
    {4, R, 76, {70, 0, 180}, {0, 0, 0}},
    {4, R, 100, {90, 0, 150}, {0, 0, 0}},
    {5, P, 0, {0, 0, 0}, {0, 0, 0}},
    {5, P, 92, {4599, 1192, 0}, {0, 0, -40}},
    {5, P, 118, {2949, 3092, 0}, {0, 0, -40}},
    {5, P, 128, {3349, 2792, 0}, {0, 0, -40}},
    {5, R, 0, {0, 0, 0}, {0, 0, 0}},
    {5, R, 92, {70, 0, 90}, {0, 0, 0}},
    {5, R, 118, {90, 0, 90}, {0, 0, 0}},
};

constexpr math::Vector3 rockOffset{-3692.0f, 2109.0f, -299.0f};
constexpr float rockScale = 12.5f;
// In radians, about 9 degrees, so some 40 rocks make one full turn.
constexpr float rockTurnPerInstance = 0.15702182f;


// The sub-scene schedule: each entry holds one camera alone, then fades to the next over eight
// beats; the last one holds to the end.
constexpr float crossfadeStarts[cameraCount - 1] = {28, 44, 60, 76, 92};
// The starts are 16 apart, so each fade ends 8 before the next begins. frameAt settles on the
// first window that has not ended, so a length above 16 would swallow the opening of the following
// fade.
constexpr float crossfadeLength = 8.0f;

}  // namespace

void buildCameras(std::array<CameraPath, cameraCount>& cameras)
{
    for (const CameraKey& k : cameraKeys) {
        cameras[static_cast<std::size_t>(k.camera)].addKey(k.time, k.value.x, k.value.y, k.value.z, k.tangent.x,
                                                           k.tangent.y, k.tangent.z, k.track, CameraPath::Tangent);
    }
    for (CameraPath& camera : cameras) {
        camera.finalize();
    }
}

// Works in two passes: all angles are drawn first, then three values per tree. Merging the loops
// would hand the same random numbers to different fields.
Trees placeTrees(RandomGenerator& random)
{
    Trees trees;
    for (int i = 0; i < treeCount; ++i) {
        trees.angle[i] = signedDraw(random) * pi;
        const float* foot = landscape::treeFeet[i];
        trees.positions[i] = {foot[0], -foot[2], foot[1]};
    }
    for (int i = 0; i < treeCount; ++i) {
        signedDraw(random);  // a second angle nothing reads: the leaves' layout after it depends on it
        // Applied left to right: the tree is scaled, tipped and turned about its own origin and
        // only then moved; translating earlier would swing it around the world origin.
        trees.world[i] = math::scaling(5, 5, 5) * math::rotationX(-pi / 2) * math::rotationZ(trees.angle[i]) *
            math::translation(treeBase(trees, i));
        trees.grow[i].x = unitDraw(random) * 30.0f;
        trees.grow[i].y = unitDraw(random) * 20.0f;
    }
    return trees;
}

// Swaps the stored axes back: a foot of (1, 2, 3) is kept as (1, -3, 2) and returned as (1, 2,
// -3).
math::Vector3 treeBase(const Trees& trees, int k)
{
    const math::Vector3 p = trees.positions[static_cast<std::size_t>(k)];
    return {p.x, p.z, p.y};
}

void layoutLeaves(math::Vector3 base, RandomGenerator& random, Leaves& leaves)
{
    const auto n = static_cast<std::size_t>(leavesPerSystem);
    leaves.centres.assign(n * 4, 0.0f);
    for (auto* v : {&leaves.size, &leaves.fade, &leaves.paramA, &leaves.fadePhase, &leaves.fadeRate, &leaves.sizePhase,
                    &leaves.sizeRate, &leaves.spare}) {
        v->assign(n, 0.0f);
    }
    for (std::size_t j = 0; j < n; ++j) {
        leaves.centres[j * 4] = base.x + signedDraw(random) * 350.0f;
        leaves.centres[j * 4 + 1] = base.y + signedDraw(random) * 350.0f;
        leaves.centres[j * 4 + 2] = base.z - 1200.0f + signedDraw(random) * 550.0f;
        // size and fade keep these values only until animateLeaves overwrites them, but dropping a
        // draw would shift what the later fields receive.
        leaves.size[j] = (unitDraw(random) + 1.0f) * 500.0f;
        leaves.fade[j] = leaves.paramA[j] = unitDraw(random);
        leaves.fadePhase[j] = signedDraw(random) * pi;
        leaves.fadeRate[j] = signedDraw(random) * 0.3f + 0.1f;
        leaves.sizePhase[j] = signedDraw(random) * pi;
        leaves.sizeRate[j] = signedDraw(random) * 0.3f + 0.1f;
        leaves.spare[j] = unitDraw(random) * 100.0f;
    }
}

void animateLeaves(Leaves& leaves, float t)
{
    // Fades the leaves in from t = 8 to t = 24: at 16 q is 0.5, so fade swings between 0.15 and
    // 0.45 instead of the final 0.3 to 0.9.
    const float q = clampValue((t - 8.0f) * 0.0625f, 0.0f, 1.0f);
    for (std::size_t j = 0; j < leaves.fade.size(); ++j) {
        leaves.fade[j] = q * (0.3f * std::sin(t * leaves.fadeRate[j] + leaves.fadePhase[j]) + 0.6f);
        leaves.size[j] = 60.0f * std::sin(t * leaves.sizeRate[j] + leaves.sizePhase[j]) + 150.0f;
    }
}

std::vector<math::Matrix4> rockWorlds()
{
    std::vector<math::Vector3> path = rockPath();
    std::vector<math::Matrix4> worlds(rockCount);
    for (int i = 0; i < rockCount; ++i) {
        math::Vector3& p = path[static_cast<std::size_t>(i)];
        p = p * rockScale;
        // Shrinks by 0.2 per rock, from 100 at index 0 to 80 at index 100; it stays positive only
        // for indexes below 500.
        const float s = (50.0f - 0.1f * static_cast<float>(i)) * 2.0f;
        worlds[static_cast<std::size_t>(i)] = math::scaling(s, s, 0.75f * s) * math::rotationX(-pi / 2) *
            math::rotationZ(pi / 2 - rockTurnPerInstance * static_cast<float>(i)) *
            math::translation(p.x + rockOffset.x, p.y + rockOffset.y, rockOffset.z - 1.35f * p.z + 1050.0f);
    }
    return worlds;
}

// From t = 80 on trackPoint is ignored and the manta flies a straight line, losing 50 per unit of
// t on x and y: from (-1749, -2242, 0) at 80 to (-2599, -3092, 0) at 97.
math::Matrix4 mantaWorld(float t, math::Vector3 trackPoint)
{
    if (t < 80.0f) {
        return math::scaling(14, 14, 14) * math::translation(trackPoint);
    }
    const float f = (t - 97.0f) * 50.0f;
    return math::scaling(40, 40, 40) * math::translation(-2599.0f - f, -3092.0f - f, 0.0f);
}

Frame frameAt(float t)
{
    Frame frame;
    for (int i = 0; i < cameraCount - 1; ++i) {
        const float start = crossfadeStarts[i];
        if (t < start) {
            return frame;
        }
        if (t < start + crossfadeLength) {
            return {i, i + 1, crossfadeFactor(t, start)};
        }
        frame.from = i + 1;
    }
    return frame;
}

// Half a cosine wave: 0 at start, 0.5 after 4 and 1 after 8, easing in and out. It is not clamped
// and would fall again past the window, so frameAt calls it only inside.
float crossfadeFactor(float t, float start) { return (1.0f - std::cos((t - start) * pi / crossfadeLength)) / 2.0f; }

// e is added, so the key is the distance from c to (-e.x, -e.y, 0); e.z plays no part.
float leafKey(math::Vector3 c, math::Vector3 e)
{
    return std::sqrt((c.x + e.x) * (c.x + e.x) + (c.y + e.y) * (c.y + e.y) + c.z * c.z);
}

void sortLeafOrder(std::vector<LeafOrder>& order)
{
    // A stable insertion sort: ten systems a frame, and std::stable_sort would allocate its
    // buffer every frame.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const LeafOrder entry = order[i];
        std::size_t j = i;
        // The strict comparison keeps equal keys in their order. With keys 2, 5, 3 the 5 moves
        // right and the 3 fills the gap.
        for (; j > 0 && entry.key < order[j - 1].key; --j) {
            order[j] = order[j - 1];
        }
        order[j] = entry;
    }
}

}  // namespace vorna::finale
