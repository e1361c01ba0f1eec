// Simple solids and surfaces: the stretched boxes, the water plane, the halo ring, the tube
// layer and the greetings panel.

#include <cmath>

#include "AssetTable.h"
#include "Shapes.h"
#include "XFile.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;

// x and z from -1 to 1, y from `bottom` to `top`. Four vertices per side for sharp edges and a
// full texture on each.
MeshBuilder boxBetween(float bottom, float top) {
    MeshBuilder mesh;
    const auto side = [&](Vector3 origin, Vector3 du, Vector3 dv) {
        mesh.sheet(1, 1, [&](float s, float t) { return origin + du * s + dv * t; });
    };
    const float h = top - bottom;
    // cross(du, dv) is the outward normal of each side; v runs down the walls.
    side({1, top, 1}, {-2, 0, 0}, {0, -h, 0});    // +z
    side({-1, top, -1}, {2, 0, 0}, {0, -h, 0});   // -z
    side({1, top, -1}, {0, 0, 2}, {0, -h, 0});    // +x
    side({-1, top, 1}, {0, 0, -2}, {0, -h, 0});   // -x
    side({-1, top, 1}, {2, 0, 0}, {0, 0, -2});    // +y
    side({-1, bottom, -1}, {2, 0, 0}, {0, 0, 2});  // -y
    mesh.orient(true);
    return mesh;
}

Bytes box() {
    // y from 0 to 1: the tube scene stretches y into bars that grow from their base.
    return encodeX(boxBetween(0, 1), material({1, 1, 1, 1}, 20, {0.5f, 0.5f, 0.5f, 1}), "Box");
}

Bytes ringBox() {
    // The credits' ring of boxes hangs from the level of the tower's foot and its matrices turn
    // file +y downwards: boxes spanning 0 to 1 would grow away from the camera, which climbs far
    // above the tower by then, and never be seen. Spanning -20 to 0 they rise from that level
    // as columns up the tower, in view on every frame they are drawn.
    return encodeX(boxBetween(-20, 0), material({1, 1, 1, 1}, 20, {0.5f, 0.5f, 0.5f, 1}), "RingBox");
}

Bytes waterPlane() {
    // The mirror plane z = 0, facing -z (up in both scenes that use it); subdivided so
    // per-vertex effects have something to work with.
    MeshBuilder mesh;
    mesh.sheet(
        16, 16,
        [](float s, float t) {
            return Vector3{-100 + 200 * s, 100 - 200 * t, 0};
        },
        8, 8);
    mesh.computeNormals();
    return encodeX(mesh, material({0.6f, 0.7f, 0.8f, 1}, 20, {0.5f, 0.5f, 0.5f, 1}), "Water");
}

Bytes haloRing() {
    // A wide flat band: a thin-walled hoop of radius 1 around the y axis, 0.9 across in y (the
    // scene stretches y far less than x and z), its rims rounded off. u runs round the hoop, v
    // across it from rim to rim; the halo shader shades by v.
    std::vector<Point2> profile;
    const float half = 0.45f, wall = 0.006f;
    const int steps = 24;
    // Outside face from the top rim down, then the inside face back up: a closed, thin slab.
    for (int i = 0; i <= steps; ++i) profile.push_back({1 + wall, half - 2 * half * static_cast<float>(i) / steps});
    for (int i = 0; i <= steps; ++i) profile.push_back({1 - wall, -half + 2 * half * static_cast<float>(i) / steps});
    profile.push_back({1 + wall, half});
    MeshBuilder mesh = lathe(profile, 160, 8);
    for (MeshVertex& vertex : mesh.vertices()) vertex.v = 0.5f + 0.5f * vertex.position.y / half;
    mesh.orient(true);
    return encodeX(mesh, material({0.9f, 0.85f, 0.7f, 1}, 50, {1, 1, 1, 1}), "Halo");
}

Bytes tubeLayer() {
    // A cylinder of radius 1 around the z axis, z from -4 to 4, open at both ends and seen from
    // inside; the scenes scale x and y to each layer's radius. u runs along the tube, from the
    // near end to the far one, so a layer scrolled by a growing u offset streams past the
    // viewer; v runs once around. Going along u, then v, turns towards the axis, so the faces
    // look inwards with the texture the right way round, not mirrored.
    MeshBuilder mesh;
    mesh.sheet(32, 48, [](float s, float t) {
        const float a = 2 * pi * t;
        return Vector3{std::cos(a), std::sin(a), -4 + 8 * s};
    });
    mesh.computeNormals();
    return encodeX(mesh, material({1, 1, 1, 1}, 20, {0.5f, 0.5f, 0.5f, 1}), "TubeLayer");
}

Bytes greetingPanel() {
    // A gently curved screen, 40 wide and 20 high in the file x-y plane, bowed towards -z, the
    // side the greetings camera always looks from. One sheet only: the panel is drawn without
    // culling, so a second, back-facing sheet would lay its mirror writing over the logo.
    // u runs left to right as seen from -z and v from the top edge (y = 10) down.
    MeshBuilder mesh;
    const auto bow = [](float s) { return -3.0f * std::sin(pi * s); };
    mesh.sheet(32, 8, [&](float s, float t) { return Vector3{-20 + 40 * s, 10 - 20 * t, bow(s)}; });
    mesh.computeNormals();
    return encodeX(mesh, material({1, 1, 1, 1}, 20, {0.5f, 0.5f, 0.5f, 1}), "GreetPanel");
}

}  // namespace

void addShapeMeshes(AssetList& list) {
    list.push_back({"rectanglebox.X", box});
    list.push_back({"ringbox.X", ringBox});
    list.push_back({"plane.x", waterPlane});
    list.push_back({"greet1.x", greetingPanel});
    list.push_back({"transputki.x", tubeLayer});
    list.push_back({"halo.x", haloRing});
}

}  // namespace vorna::content
