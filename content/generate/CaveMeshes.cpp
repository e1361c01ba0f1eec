// The cave scene: the grotto itself, the tumbling creature and the statue (which the canyon
// shows too).

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "Shapes.h"
#include "XFile.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;

// Smooth normals shared by every vertex at one place, so texture seams leave no crease.
void weldNormals(MeshBuilder& mesh) {
    mesh.computeNormals();
    const auto key = [](Vector3 p) {
        return std::tuple{std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)};
    };
    std::map<std::tuple<long, long, long>, Vector3> sum;
    for (const auto& v : mesh.vertices()) sum[key(v.position)] += v.normal;
    for (auto& v : mesh.vertices()) v.normal = math::normalize(sum[key(v.position)]);
}

// Faces of no area (where a sphere or lathe closes in on its pole) show nothing and only
// confuse what reads the mesh; they go.
MeshBuilder withoutDegenerateFaces(const MeshBuilder& mesh) {
    MeshBuilder out;
    for (const auto& v : mesh.vertices()) out.add(v);
    for (const auto& f : mesh.faces()) {
        const auto& vs = mesh.vertices();
        const Vector3 n = math::cross(vs[f[1]].position - vs[f[0]].position, vs[f[2]].position - vs[f[0]].position);
        if (math::length(n) > 1e-4f) out.triangle(f[0], f[1], f[2]);
    }
    return out;
}

// Every face gets the texture projected along the axis it faces most, so no face sees the
// texture stretched by more than the square root of three. Corners are split where faces with
// different axes meet; they keep their shared normal.
MeshBuilder boxProjected(const MeshBuilder& mesh, float tile) {
    MeshBuilder out;
    std::map<std::pair<std::uint32_t, int>, std::uint32_t> made;
    for (const auto& f : mesh.faces()) {
        const auto& vs = mesh.vertices();
        const Vector3 n = math::cross(vs[f[1]].position - vs[f[0]].position, vs[f[2]].position - vs[f[0]].position);
        const Vector3 a{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
        std::uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            const auto [it, fresh] = made.try_emplace({f[static_cast<std::size_t>(k)], axis}, 0);
            if (fresh) {
                MeshVertex v = vs[f[static_cast<std::size_t>(k)]];
                const Vector3 p = v.position;
                v.u = (axis == 0 ? p.y : p.x) / tile;
                v.v = (axis == 2 ? p.y : p.z) / tile;
                it->second = out.add(v);
            }
            corner[k] = it->second;
        }
        out.triangle(corner[0], corner[1], corner[2]);
    }
    return out;
}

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
    weldNormals(mesh);
    const XMaterial rock = material({0.55f, 0.6f, 0.68f, 1}, 25, {0.4f, 0.45f, 0.5f, 1}, "luolo2.jpg");
    return encodeX(boxProjected(withoutDegenerateFaces(mesh), 20), rock, "Grotto");
}

// A tube round a closed loop of points (the first point is not repeated at the end). The ring
// frame is carried along the loop and its left-over twist spread evenly, so the last ring meets
// the first exactly; rings stay square to the path, so a radius below the loop's tightest bend
// keeps every face the right way out.
MeshBuilder closedTube(const std::vector<Vector3>& loop, float radius, int sides, float vRepeat) {
    const std::size_t n = loop.size();
    std::vector<Vector3> tangents(n), normals(n);
    for (std::size_t i = 0; i < n; ++i) tangents[i] = math::normalize(loop[(i + 1) % n] - loop[(i + n - 1) % n]);
    const Vector3 helper = std::fabs(tangents[0].z) < 0.9f ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    normals[0] = math::normalize(math::cross(helper, tangents[0]));
    const auto carry = [](Vector3 normal, Vector3 tangent) {
        return math::normalize(normal - tangent * math::dot(normal, tangent));
    };
    for (std::size_t i = 1; i < n; ++i) normals[i] = carry(normals[i - 1], tangents[i]);
    const Vector3 back = carry(normals[n - 1], tangents[0]);
    const float twist = std::atan2(math::dot(math::cross(normals[0], back), tangents[0]), math::dot(normals[0], back));

    std::vector<float> along(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) along[i] = along[i - 1] + math::length(loop[i % n] - loop[i - 1]);

    MeshBuilder mesh;
    for (std::size_t i = 0; i <= n; ++i) {
        const std::size_t k = i % n;
        const Vector3 t = tangents[k];
        // Undo the twist bit by bit, so the frame is back where it started after a full loop.
        const float untwist = i == n ? 0.0f : -twist * static_cast<float>(i) / static_cast<float>(n);
        const Vector3 b = math::cross(t, normals[k]);
        const Vector3 side = normals[k] * std::cos(untwist) + b * std::sin(untwist);
        const Vector3 up = math::cross(t, side);
        for (int s = 0; s <= sides; ++s) {
            const float a = 2 * pi * static_cast<float>(s % sides) / static_cast<float>(sides);
            const Vector3 d = side * std::cos(a) + up * std::sin(a);
            mesh.add({loop[k] + d * radius, d, static_cast<float>(s) / static_cast<float>(sides),
                      along[i] / along[n] * vRepeat});
        }
    }
    const auto ring = static_cast<std::uint32_t>(sides + 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
            const std::uint32_t a = i * ring + s;
            mesh.quad(a, a + ring, a + ring + 1, a + 1);
        }
    }
    if (mesh.signedVolume() < 0) {
        for (auto& v : mesh.vertices()) v.normal = -v.normal;
        mesh.flipFaces();
    }
    return mesh;
}

// A closed solid of revolution about file z with file -z up: profile points (radius, height
// above z = 0 towards -z) from the top pole down to the bottom pole.
MeshBuilder standingLathe(const std::vector<Point2>& profile, int sides) {
    MeshBuilder mesh = lathe(profile, sides);
    mesh.transform([](Vector3 p) { return Vector3{p.x, p.z, -p.y}; });
    mesh.orient(true);
    weldNormals(mesh);
    return mesh;
}

Bytes statue() {
    // An abstract idol, 5.75 units tall, standing on file -z (the cave's up): a round plinth, a
    // body knotted from one tube and a smooth head. The canyon's effect stands it on +z.
    MeshBuilder mesh = standingLathe(
        {{0, -2.4f}, {1.05f, -2.4f}, {1.15f, -2.5f}, {1.2f, -2.6f}, {1.2f, -3.0f}, {0, -3.0f}}, 48);
    // Trefoil knot stretched upright; its tightest bend has a radius of about 0.28, well above
    // the tube's.
    std::vector<Vector3> loop;
    const int points = 240;
    for (int i = 0; i < points; ++i) {
        const float t = 2 * pi * static_cast<float>(i) / points;
        const float r = 1.0f + 0.35f * std::cos(3 * t);
        loop.push_back({r * std::cos(2 * t), r * std::sin(2 * t), 0.3f + 1.9f * std::sin(3 * t)});
    }
    mesh.append(closedTube(loop, 0.15f, 12, 6));
    std::vector<Point2> head;
    for (int i = 0; i <= 24; ++i) {
        const float a = pi * static_cast<float>(i) / 24;
        // Slightly egg-shaped, narrower at the top.
        head.push_back({0.48f * std::sin(a) * (0.9f + 0.1f * std::cos(a - pi)), 2.3f + 0.5f * std::cos(a)});
    }
    head.front().x = head.back().x = 0;
    mesh.append(standingLathe(head, 32));
    for (auto& v : mesh.vertices()) v.v *= 0.25f;
    const XMaterial stone = material({0.85f, 0.82f, 0.76f, 1}, 20, {0.5f, 0.5f, 0.5f, 1}, "luolo2.jpg");
    return encodeX(withoutDegenerateFaces(mesh), stone, "Statue");
}

Bytes creature() {
    // A small soft drifter about 160 units long (the scene draws it at 1/50): a scalloped bell
    // with eight tentacles trailing from under its rim. The bell's axis is file y.
    std::vector<Point2> profile;
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        const float a = pi * static_cast<float>(i) / steps;
        // Dome on top, a thick rim, then a shallow hollow underneath.
        const float r = 50 * std::sin(a) * (1 + 0.15f * std::sin(a * 2));
        const float h = a < pi * 0.6f ? 40 * std::cos(a * 0.83f) : -6 + 10 * std::cos(a) * 0.6f;
        profile.push_back({r, h});
    }
    profile.front().x = profile.back().x = 0;
    MeshBuilder mesh = lathe(profile, 48);
    mesh.transform([](Vector3 p) {
        const float lobes = 1 + 0.06f * std::cos(8 * std::atan2(p.z, p.x)) * clamp01(1 - p.y / 40);
        return Vector3{p.x * lobes, p.y, p.z * lobes};
    });
    mesh.orient(true);
    weldNormals(mesh);
    for (int k = 0; k < 8; ++k) {
        const float a = 2 * pi * (static_cast<float>(k) + 0.5f) / 8;
        std::vector<Vector3> path;
        const int n = 40;
        for (int i = 0; i <= n; ++i) {
            const float s = static_cast<float>(i) / n;
            // Each tentacle sways in a lazy curve of its own.
            const float reach = 38 + 14 * s + 8 * std::sin(s * 5 + static_cast<float>(k));
            const float swirl = a + 0.5f * std::sin(s * 4 + static_cast<float>(k) * 1.3f) * s;
            path.push_back({std::cos(swirl) * reach, -4 - 110 * s, std::sin(swirl) * reach});
        }
        MeshBuilder tentacle = tubeAlong(
            path, [&](std::size_t i) { return 5.0f * (1 - 0.8f * static_cast<float>(i) / n); }, 10, true);
        mesh.append(tentacle);
    }
    return encodeX(withoutDegenerateFaces(mesh), material({0.7f, 0.5f, 0.9f, 1}, 40, {1, 1, 1, 1}), "Creature");
}

}  // namespace

void addCaveMeshes(AssetList& list) {
    list.push_back({"luolo.X", grotto});
    list.push_back({"rytke.x", creature});
    list.push_back({"patsas.x", statue});
}

}  // namespace vorna::content
