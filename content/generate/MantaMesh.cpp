// The manta: a flat ray with broad swept wings, two cephalic lobes at the front and a long
// whip tail. Authored with its back towards file -z, nose towards -x and wings along y, so the
// canyon and finale scenes, which map file -z to world up, see it upright.
//
// Size and placement serve all three scenes that draw it. The body is built 2.4 units from tip
// to tip and then doubled, so the canyon's followers, scaled by only 2.7 to 4.5 and hundreds of
// units away, still read as mantas. The opening scene's fixed matrix puts the file origin just
// off the top-left corner of its picture; the body is therefore moved 3 units ahead and 3.5
// units to the belly side of the origin, which there lands it in the upper left of the sky,
// gliding down and across over the first beats. Elsewhere that shift is under two body
// lengths: the lead manta in the canyon sits a little lower and further ahead of the camera.

#include <cmath>
#include <vector>

#include "AssetTable.h"
#include "Shapes.h"
#include "XFile.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;
constexpr float halfSpan = 1.2f;
constexpr float nose = -0.75f, rear = 0.55f;
constexpr float scale = 2.0f;
const Vector3 placement{-3.0f, 0.0f, 3.5f};

float leadingEdge(float s) {  // s = |y| / half span, 0..1
    const float lobes = 0.1f * std::exp(-std::pow((s - 0.16f) / 0.05f, 2.0f));
    return nose + 0.5f * std::pow(s, 1.2f) + 0.75f * std::pow(s, 5.0f) - lobes;
}
float trailingEdge(float s) { return rear - 0.35f * std::pow(s, 0.6f) + 0.3f * std::pow(s, 6.0f); }

// c = 0 at the leading edge, 1 at the trailing edge; `side` -1 for the back (file -z).
Vector3 surface(float s, float c, float side) {
    const float span = s * 2 - 1;  // -1 .. 1 across
    const float a = std::fmin(std::fabs(span), 0.998f);
    const float x = leadingEdge(a) + (trailingEdge(a) - leadingEdge(a)) * c;
    const float body = 0.17f * std::pow(1 - a, 2.6f);
    const float thickness = (body + 0.014f) * std::pow(std::fmax(0.0f, std::sin(pi * c)), 0.7f);
    const float droop = 0.09f * a * a;  // wing tips curve down towards the belly
    const float z = droop + (side < 0 ? -0.62f : 0.38f) * thickness;
    return {x, span * halfSpan * (a / std::fmax(std::fabs(span), 1e-6f)), z};
}

Bytes manta() {
    MeshBuilder mesh;
    const int spanSteps = 64, chordSteps = 24;
    const auto uv = [](MeshBuilder& part) {
        // Planar mapping seen from above: u across the wings, v from nose to tail root.
        for (auto& v : part.vertices()) {
            v.u = (v.position.y / halfSpan + 1) * 0.5f;
            v.v = (v.position.x - nose) / (rear - nose);
        }
    };
    MeshBuilder back, belly;
    back.sheet(spanSteps, chordSteps, [](float s, float c) { return surface(s, c, -1); });
    belly.sheet(spanSteps, chordSteps, [](float s, float c) { return surface(1 - s, c, 1); });
    back.computeNormals();
    belly.computeNormals();
    uv(back);
    uv(belly);
    mesh.append(back);
    mesh.append(belly);

    // The tail: a thin whip from the body's rear, curving slightly down and to one side.
    std::vector<Vector3> path;
    const int tailPoints = 24;
    for (int i = 0; i <= tailPoints; ++i) {
        const float t = static_cast<float>(i) / tailPoints;
        path.push_back({rear - 0.08f + 1.45f * t, 0.04f * std::sin(t * pi * 1.5f), 0.03f + 0.06f * t * t});
    }
    MeshBuilder tail = tubeAlong(
        path, [&](std::size_t i) { return 0.028f * (1 - 0.9f * static_cast<float>(i) / tailPoints); }, 6, true);
    for (auto& v : tail.vertices()) {
        v.u = 0.5f;
        v.v = (v.position.x - nose) / (rear - nose);
    }
    mesh.append(tail);
    // Wings stay centred on y = 0: the flap in the manta effect bends them by their distance
    // from that axis.
    mesh.transform([](Vector3 p) { return p * scale + placement; });

    return encodeX(mesh, material({0.1f, 0.11f, 0.14f, 1}, 30, {0.6f, 0.65f, 0.7f, 1}), "Manta");
}

}  // namespace

void addMantaMesh(AssetList& list) { list.push_back({"manta01.X", manta}); }

}  // namespace vorna::content
