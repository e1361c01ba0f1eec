// One canyon wall segment: 10 units along x (from -5 to 5), the floor at y = 0 reaching towards
// z = -2 and a wall rising to y = 80 in layered ledges while stepping back to about z = 28. It
// faces -z, the canyon's middle.
//
// The show lays copies end to end, every other one mirrored, and swings each copy sideways a
// little along the canyon's course. So the segment is shaped through the coordinate `across`,
// which is mirror-symmetric about x = 0 and flat at both ends: both ends have the same profile
// with no slope along x, and neighbours meet without a crease whichever way they are turned.
// Each end also carries a flange that reaches back into the rock, closing the small step that
// the sideways swing leaves between neighbours.

#include <cmath>

#include "AssetTable.h"
#include "Noise.h"
#include "Paint.h"
#include "XFile.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;
constexpr float flangeDepth = 0.4f;  // file z; the show scales z by 6.5, the steps reach 1.3

// The wall's surface over the sheet coordinates (s across the segment, t from floor to top).
Vector3 wallPoint(const Noise& noise, const Noise& ledges, float s, float t) {
    const float x = 5 - 10 * s;  // +5 to -5, so the faces look towards -z and up
    const float across = 2.5f * (1 - std::cos(pi * x / 5));  // 0 in the middle, 5 at both ends
    if (t < 0.12f) {
        const float f = t / 0.12f;
        return {x, 0.3f * noise.at(across * 0.4f, f * 3), -2 + 7 * f};
    }
    const float h = (t - 0.12f) / 0.88f;
    const float y = 80 * h;
    // Strata: the wall climbs in layers of uneven height that run on from segment to segment.
    // Each layer's face bulges out towards the canyon and rounds back under the next, and its
    // top is a shelf that steps back 3 units. The show stretches y by 16 and z only by 6.5, so
    // only shelves this steep still face the light from above once stretched; the rounded faces
    // light up above and fall into shadow below, which is what makes the layers read as rock.
    const float band = y / 11.0f + 0.8f * ledges.at(0.5f, y * 0.035f);
    const float step = std::floor(band), within = band - step;
    const float shelf = within < 0.85f ? 0.0f : (within - 0.85f) / 0.15f;
    const float terrace = 3.0f * (step + shelf * shelf * (3 - 2 * shelf));
    const float bulge = within < 0.85f ? 1.3f * std::sin(pi * within / 0.85f) : 0.0f;
    const float rough = 0.9f * noise.fbm(across * 0.35f, y * 0.25f, 4) + 0.5f * noise.at(across * 0.8f, y * 0.9f);
    return {x, y, 5 + 2 * std::pow(h, 1.6f) + terrace - bulge + rough};
}

Bytes canyonWall() {
    const Noise noise(801), ledges(802);
    const int columns = 6, rows = 128;
    MeshBuilder wall;
    wall.sheet(columns, rows, [&](float s, float t) { return wallPoint(noise, ledges, s, t); });
    wall.computeNormals();
    for (std::size_t i = 0; i < wall.vertices().size(); ++i) {
        // The ends' one-sided normals would lean along x; mirrored neighbours need them level.
        const auto column = static_cast<int>(i % static_cast<std::size_t>(columns + 1));
        if (column == 0 || column == columns) {
            MeshVertex& v = wall.vertices()[i];
            v.normal.x = 0;
            v.normal = math::normalize(v.normal);
        }
    }

    MeshBuilder mesh;
    mesh.append(wall);
    for (float end : {0.0f, 1.0f}) {
        MeshBuilder flange;
        // Faces away from the segment, towards the neighbour whose step it fills.
        const float turn = end == 0.0f ? 1.0f : -1.0f;
        flange.sheet(1, rows, [&](float s, float t) {
            Vector3 p = wallPoint(noise, ledges, end, t);
            p.z += flangeDepth * (turn > 0 ? s : 1 - s);
            return p;
        });
        flange.computeNormals();
        mesh.append(flange);
    }
    // Rock texture at the same scale across and up the wall as the show stretches it
    // (x by 2, y by 16, z by 6.5): one repeat every 20 units of world.
    for (auto& v : mesh.vertices()) {
        v.u = v.position.x / 10 + 0.5f;
        v.v = -(16 * v.position.y + 6.5f * v.position.z) / 20;
    }
    return encodeX(mesh, material({0.75f, 0.68f, 0.6f, 1}, 10, {0.2f, 0.2f, 0.2f, 1}, "luolo2.jpg"), "CanyonWall");
}

}  // namespace

void addCanyonMesh(AssetList& list) { list.push_back({"kanjoni08.X", canyonWall}); }

}  // namespace vorna::content
