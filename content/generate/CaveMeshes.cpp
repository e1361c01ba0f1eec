// The cave scene: the grotto itself, the tumbling creature and the statue.

#include <cmath>
#include <vector>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "Shapes.h"
#include "XFile.h"

namespace vorna::content {
namespace {

constexpr float kPi = 3.14159265f;

Bytes grotto() {
    // A lumpy hollow around the origin, seen from inside. World up is file -z: the vault
    // rises to about z = -26 and hangs with stalactites; the floor lies below z = 0, under the
    // mirror water. The camera's flight stays within 15 units of the origin.
    const Noise noise(701), drips(702);
    MeshBuilder mesh = sphere(72, 112, [&](Vector3 d) {
        const float lumps = 0.18f * noise.fbm(d.x * 2.2f, d.y * 2.2f, d.z * 2.2f, 5, 0.5f);
        return 1 + lumps;
    });
    // Sphere space has its pole on y; the grotto's vertical is z.
    mesh.transform([&](Vector3 p) {
        Vector3 q{p.x * 40, p.z * 32, -p.y * 22 - 4};
        if (q.z < -8) {
            // Stalactites: narrow cones hanging from the vault, placed on a jittered grid.
            const float cell = 6;
            const float gx = std::floor(q.x / cell), gy = std::floor(q.y / cell);
            float hang = 0;
            for (int j = -1; j <= 1; ++j) {
                for (int i = -1; i <= 1; ++i) {
                    const int cx = static_cast<int>(gx) + i, cy = static_cast<int>(gy) + j;
                    const float px = (static_cast<float>(cx) + drips.hash(cx, cy, 0)) * cell;
                    const float py = (static_cast<float>(cy) + drips.hash(cx, cy, 1)) * cell;
                    const float length = 4 + 9 * drips.hash(cx, cy, 2);
                    const float r = std::hypot(q.x - px, q.y - py);
                    hang = std::fmax(hang, length * std::pow(clamp01(1 - r / 2.2f), 2.0f));
                }
            }
            q.z += hang * smoothstep(-8.0f, -16.0f, q.z);
        }
        return q;
    });
    mesh.orient(false);
    for (auto& v : mesh.vertices()) {
        v.u = v.position.x / 20;
        v.v = v.position.y / 20 + v.position.z / 40;
    }
    return encodeX(mesh, material({0.55f, 0.6f, 0.68f, 1}, 25, {0.4f, 0.45f, 0.5f, 1}, "luolo2.jpg"), "Grotto");
}

Bytes creature() {
    // A small spined drifter about 160 units across (the scene draws it at 1/50): a soft body
    // with a crown of tapering spines spread evenly over it.
    std::vector<Vector3> spines;
    const int count = 26;
    for (int i = 0; i < count; ++i) {
        const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / count;
        const float r = std::sqrt(1 - y * y);
        const float a = static_cast<float>(i) * 2.39996323f;  // golden angle
        spines.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
    const Noise noise(711);
    MeshBuilder mesh = sphere(64, 96, [&](Vector3 d) {
        float spike = 0;
        for (const auto& s : spines) {
            const float c = math::dot(d, s);
            spike = std::fmax(spike, std::pow(clamp01((c - 0.93f) / 0.07f), 2.5f));
        }
        return 45 + 35 * spike + 4 * noise.fbm(d.x * 3, d.y * 3, d.z * 3, 3);
    });
    mesh.orient(true);
    return encodeX(mesh, material({0.7f, 0.5f, 0.9f, 1}, 40, {1, 1, 1, 1}), "Creature");
}

Bytes statue() {
    // An abstract sculpture: a trefoil knot drawn out along z. It has no plinth and reads the
    // same either way up, because the cave stands it on file -z up and the canyon on +z up.
    std::vector<Vector3> path;
    const int points = 240;
    for (int i = 0; i <= points; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / points;
        const float r = 0.75f + 0.35f * std::cos(3 * t);
        path.push_back({r * std::cos(2 * t), r * std::sin(2 * t), 2.2f * std::sin(3 * t)});
    }
    MeshBuilder mesh = tubeAlong(
        path, [](std::size_t) { return 0.22f; }, 14, false);
    for (auto& v : mesh.vertices()) v.v *= 0.25f;
    return encodeX(mesh, material({0.85f, 0.82f, 0.76f, 1}, 20, {0.5f, 0.5f, 0.5f, 1}, "luolo2.jpg"), "Statue");
}

}  // namespace

void addCaveMeshes(AssetList& list) {
    list.push_back({"luolo.X", grotto});
    list.push_back({"rytke.x", creature});
    list.push_back({"patsas.x", statue});
}

}  // namespace vorna::content
