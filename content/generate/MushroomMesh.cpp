// The large mushroom: a domed cap whose underside sits at the origin, a slender stem going
// down (-y). About 3,900 vertices, one star particle each in the mushroom scene.

#include <cmath>
#include <vector>

#include "AssetTable.h"
#include "Noise.h"
#include "Shapes.h"
#include "XFile.h"

namespace vorna::content {
namespace {

constexpr float kPi = 3.14159265f;

Bytes mushroom() {
    std::vector<Point2> profile;
    // Cap top, from the axis out over the dome to the rim.
    for (int i = 0; i <= 16; ++i) {
        const float a = 0.5f * kPi * static_cast<float>(i) / 16;
        profile.push_back({520 * std::sin(a), 40 + 340 * std::cos(a)});
    }
    // The lip curls under, then the underside runs back in to the stem.
    profile.push_back({510, 15});
    profile.push_back({470, 4});
    for (int i = 1; i <= 6; ++i) profile.push_back({470 - 70 * static_cast<float>(i), 0});
    // The stem, slightly waisted, with a bulb at its foot.
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12;
        profile.push_back({42 + 8 * std::sin(t * kPi) - 6 * t + 40 * std::pow(t, 6.0f), -20 - 720 * t});
    }
    profile.push_back({50, -760});
    profile.push_back({0, -770});
    MeshBuilder mesh = lathe(profile, 96, 4);
    const Noise noise(901);
    mesh.transform([&](Vector3 p) {
        // Gentle knobs on the cap so the settled particles show its shape.
        if (p.y > 30) {
            const float bump = 12 * noise.fbm(p.x / 180, p.z / 180, 3);
            const float r = std::hypot(p.x, p.z);
            return Vector3{p.x, p.y + bump * (0.3f + 0.7f * r / 520), p.z};
        }
        return p;
    });
    mesh.orient(true);
    return encodeX(mesh, material({0.88f, 0.46f, 0.1f, 1}, 30, {1, 1, 1, 1}), "Mushroom");
}

}  // namespace

void addMushroomMesh(AssetList& list) { list.push_back({"mushroom3.X", mushroom}); }

}  // namespace vorna::content
