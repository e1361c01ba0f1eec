// One canyon wall segment: 10 units along x (from -5 to 5, so a copy mirrored about its own
// centre meets its neighbours edge to edge), the floor at y = 0 reaching towards z = -2 and a
// wall rising to y = 80 while stepping back to about z = 20. It faces -z, the canyon's middle.

#include <cmath>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "XFile.h"

namespace vorna::content {
namespace {

Bytes canyonWall() {
    const Noise noise(801), ledges(802);
    MeshBuilder mesh;
    // x runs from +5 to -5 so the faces look towards -z and up.
    mesh.sheet(14, 48, [&](float s, float t) {
        const float x = 5 - 10 * s;
        if (t < 0.12f) {
            const float f = t / 0.12f;
            return Vector3{x, 0.3f * noise.at(x * 0.4f, f * 3), -2 + 7 * f};
        }
        const float h = (t - 0.12f) / 0.88f;
        const float y = 80 * h;
        // Strata: the wall steps back in ledges, with a rough face in between.
        const float strata = 1.5f * std::sin(y * 0.35f + 2 * ledges.at(x * 0.15f, y * 0.05f));
        const float rough = 1.2f * noise.fbm(x * 0.25f, y * 0.12f, 4);
        return Vector3{x, y, 5 + 15 * std::pow(h, 1.4f) + strata + rough};
    });
    mesh.computeNormals();
    for (auto& v : mesh.vertices()) {
        v.u = v.position.x / 10 + 0.5f;
        v.v = 4 - v.position.y / 20;
    }
    return encodeX(mesh, material({0.75f, 0.68f, 0.6f, 1}, 10, {0.2f, 0.2f, 0.2f, 1}, "luolo2.jpg"), "CanyonWall");
}

}  // namespace

void addCanyonMesh(AssetList& list) { list.push_back({"kanjoni08.X", canyonWall}); }

}  // namespace vorna::content
