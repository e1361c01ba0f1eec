// The night landscape (terrain of the credits and the finale) and the sky dome.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "Shapes.h"
#include "Terrain.h"
#include "XFile.h"
#include "scenes/LandscapeTrees.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;

struct Anchor {
    float x, z, height;
};

// Ground that must be where it is: every tree foot (file x, z and height) and the foot of the
// rock tower.
constexpr std::array<Anchor, landscape::treeCount + 1> anchors = [] {
    std::array<Anchor, landscape::treeCount + 1> feet{};
    for (int i = 0; i < landscape::treeCount; ++i) {
        feet[i] = {landscape::treeFeet[i][0], landscape::treeFeet[i][1], landscape::treeFeet[i][2]};
    }
    feet[landscape::treeCount] = {-3692.0f, 2109.0f, -760.0f};
    return feet;
}();

const Noise& hills() {
    static const Noise noise(401);
    return noise;
}

}  // namespace

float terrainHeight(float x, float z) {
    // Inverse-distance blend of the anchors: exact at each anchor, smooth between them.
    float weightSum = 0, heightSum = 0, nearest = 1e9f;
    for (const auto& a : anchors) {
        const float d2 = (x - a.x) * (x - a.x) + (z - a.z) * (z - a.z);
        if (d2 < 1e-4f) return a.height;
        nearest = std::min(nearest, std::sqrt(d2));
        const float w = 1.0f / (d2 * d2);
        weightSum += w;
        heightSum += w * a.height;
    }
    const float base = heightSum / weightSum;
    // Rolling hills that flatten out near the anchors, and a ring of ridges far from the
    // grove that makes a horizon.
    const float free = smoothstep(60.0f, 700.0f, nearest);
    const float rolling = 260 * hills().fbm(x / 2500, z / 2500, 5, 0.5f);
    const float distance = std::hypot(x + 2500, z + 500);
    const float ridges = 2200 * smoothstep(4500.0f, 9000.0f, distance) *
                         (0.6f + 0.4f * hills().fbm(x / 1800 + 9, z / 1800 + 9, 4, 0.55f));
    return base + free * (rolling + ridges);
}

namespace {

// A wall hanging from the rim of the square vertex sheet to well below the lowest ground, so
// cameras close to the ground never look under the land into the sky. Its vertices are its
// own, so the rim keeps its smooth upward normals.
void addSkirt(MeshBuilder& mesh, int cells) {
    constexpr float bottom = -3000;
    const int stride = cells + 1;
    struct Side {
        int i0, j0, di, dj;
        Vector3 outward;
    };
    const Side sides[] = {
        {0, 0, 1, 0, {0, 0, 1}},            // first row: z = maxZ
        {cells, 0, 0, 1, {1, 0, 0}},        // last column: x = maxX
        {cells, cells, -1, 0, {0, 0, -1}},  // last row: z = minZ
        {0, cells, 0, -1, {-1, 0, 0}},      // first column: x = minX
    };
    auto rim = [&](const Side& side, int k) {
        return mesh.vertices()[static_cast<std::size_t>((side.j0 + k * side.dj) * stride + side.i0 + k * side.di)];
    };
    for (const Side& side : sides) {
        for (int k = 0; k < cells; ++k) {
            const MeshVertex a = rim(side, k), b = rim(side, k + 1);
            const std::uint32_t topA = mesh.add({a.position, side.outward, a.u, a.v});
            const std::uint32_t topB = mesh.add({b.position, side.outward, b.u, b.v});
            const std::uint32_t lowB = mesh.add({{b.position.x, bottom, b.position.z}, side.outward, b.u, b.v});
            const std::uint32_t lowA = mesh.add({{a.position.x, bottom, a.position.z}, side.outward, a.u, a.v});
            const Vector3 facing = math::cross(b.position - a.position, Vector3{0, bottom - a.position.y, 0});
            if (math::dot(facing, side.outward) >= 0) {
                mesh.quad(topA, topB, lowB, lowA);
            } else {
                mesh.quad(topA, lowA, lowB, topB);
            }
        }
    }
}

Bytes terrain() {
    MeshBuilder mesh;
    const float w = TerrainExtent::maxX - TerrainExtent::minX, h = TerrainExtent::maxZ - TerrainExtent::minZ;
    // z runs from the far edge towards the near one so the faces look up (+y); the colour map
    // is painted with the same mapping (u along x, v from maxZ down to minZ).
    constexpr int cells = 160;
    mesh.sheet(cells, cells, [&](float s, float t) {
        const float x = TerrainExtent::minX + s * w, z = TerrainExtent::maxZ - t * h;
        return Vector3{x, terrainHeight(x, z), z};
    });
    mesh.computeNormals();
    addSkirt(mesh, cells);
    return encodeX(mesh, material({0.6f, 0.62f, 0.7f, 1}, 20, {0.1f, 0.1f, 0.12f, 1}, "maasto3.jpg"), "Landscape");
}

Bytes skyDome() {
    // A dome over an open cylinder around the z axis, its crown at file -z (world up in the
    // scenes that draw it unturned), seen from inside. Every point stays within 34 units of the
    // origin so a scale of 250 fits inside a 10000 far plane.
    MeshBuilder mesh;
    const float radius = 30, rim = -4, bottom = 14, crown = -18;
    mesh.sheet(
        48, 24,
        [&](float s, float t) {
            const float phi = -s * 2 * pi;  // turning this way makes the faces look inward
            float r, z;
            if (t < 0.5f) {
                const float a = t * 2 * pi / 2;  // 0 at the crown .. pi/2 at the rim
                r = radius * std::sin(a);
                z = rim + (crown - rim) * std::cos(a);
            } else {
                r = radius;
                z = rim + (bottom - rim) * (t - 0.5f) * 2;
            }
            return Vector3{r * std::cos(phi), r * std::sin(phi), z};
        },
        2, 1);
    mesh.computeNormals();
    return encodeX(mesh, material({1, 1, 1, 1}, 20, {0, 0, 0, 1}), "SkyDome");
}

// A ball cut by a dozen planes into a chunky block with flat faces and broken edges: flat
// faces catch the moon as planes of one tone, which is what makes a stone read as a stone at
// a few pixels.
MeshBuilder cutStone(std::uint32_t seed, int rings, int segments) {
    const Noise noise(seed);
    struct Cut {
        Vector3 normal;
        float distance;
    };
    std::vector<Cut> cuts = {{{0, 1, 0}, 0.7f + 0.1f * noise.hash(0, 0)}, {{0, -1, 0}, 0.62f}};
    constexpr int sides = 10;
    for (int k = 0; k < sides; ++k) {
        const float azimuth = 2 * pi * (static_cast<float>(k) + 0.7f * noise.hash(k, 1)) / sides;
        const float tilt = 1.1f * (noise.hash(k, 2) - 0.5f);
        cuts.push_back({{std::cos(azimuth) * std::cos(tilt), std::sin(tilt), std::sin(azimuth) * std::cos(tilt)},
                        0.66f + 0.24f * noise.hash(k, 3)});
    }
    MeshBuilder stone = sphere(rings, segments, [&](Vector3 d) {
        float r = 1;
        for (const Cut& cut : cuts) {
            const float along = math::dot(d, cut.normal);
            if (along > 1e-3f) r = std::min(r, cut.distance / along);
        }
        return r * (1 + 0.05f * noise.fbm(d.x * 3 + 3, d.y * 3, d.z * 3, 3, 0.5f));
    });
    return stone;
}

Bytes rock() {
    // One piece of the spiral tower: a big stone with a smaller one leaning on its shoulder, so
    // the ring of copies reads as rubble of uneven stones rather than a row of beads. It is long
    // along x (the tower's ring, so neighbours nearly touch) and thick along y (the tower's
    // vertical) so it has a body seen from below. The tower draws it 340 times a frame (twice
    // over in the finale's crossfades), so it stays coarse: the vertex work of every instance is
    // paid in full.
    MeshBuilder mesh = cutStone(411, 7, 12);
    mesh.transform([](Vector3 p) { return Vector3{p.x * 1.25f - 0.35f, p.y * 1.05f, p.z * 1.2f}; });
    MeshBuilder small = cutStone(412, 6, 10);
    small.transform([](Vector3 p) {
        const float c = std::cos(0.45f), s = std::sin(0.45f);
        const Vector3 q{p.x * 0.85f, p.y * 0.7f, p.z * 0.9f};
        return Vector3{q.x * c - q.y * s + 0.95f, q.x * s + q.y * c + 0.3f, q.z - 0.1f};
    });
    mesh.append(small);
    mesh.transform([](Vector3 p) { return p * 1.25f; });
    mesh.orient(true);
    return encodeX(mesh, material({0.7f, 0.68f, 0.66f, 1}, 12, {0.2f, 0.2f, 0.2f, 1}, "luolo2.jpg"), "Rock");
}

}  // namespace

void addLandscapeMeshes(AssetList& list) {
    list.push_back({"maastoa3.X", terrain});
    list.push_back({"kallio.X", rock});
    list.push_back({"cylinder2.x", skyDome});
}

}  // namespace vorna::content
