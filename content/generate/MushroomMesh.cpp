// The large mushroom: a smooth domed cap whose underside sits at the origin and a slender stem
// going down (-y). Every vertex carries one star spark in the mushroom scene, and the sparks take
// turns by vertex number to leave their burst, so the mesh stays under 800 vertices: then every
// spark still starts in the burst.

#include <algorithm>
#include <cmath>
#include <vector>

#include "AssetTable.h"
#include "StrokeFont.h"
#include "XFile.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;
constexpr int sides = 36;
// Texture repeats around the mushroom; along it the coordinate advances by the same amount per unit
// of length as around it, so texels stay square on the wide cap and the thin stem alike.
constexpr float repeatsAround = 4;
// Closer to the axis than this the texture stops shrinking with the circumference.
constexpr float narrowest = 30;

std::vector<Point2> profile() {
    // (radius, height) from the cap's top down to the stem's foot. The scene's camera passes
    // 350 to 600 units from the origin, so the cap stays within about 260 of it.
    std::vector<Point2> p;
    for (int i = 1; i <= 8; ++i) {
        const float a = 0.5f * pi * static_cast<float>(i) / 8;
        p.push_back({262 * std::sin(a), 20 + 170 * std::cos(a)});
    }
    // The lip curls under, then the underside runs back in to the stem.
    p.push_back({255, 8});
    p.push_back({235, 2});
    for (float r : {180.0f, 120.0f, 60.0f}) p.push_back({r, 0});
    // The stem, slightly waisted, widening into a bulb at its foot.
    for (int i = 0; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6;
        p.push_back({32 + 5 * std::sin(t * pi) - 4 * t + 22 * std::pow(t, 6.0f), -10 - 362 * t});
    }
    p.push_back({30, -382});
    return p;
}

Bytes mushroom() {
    const std::vector<Point2> rings = profile();
    const Point2 top{0, 190}, foot{0, -388};
    MeshBuilder mesh;
    float v = 0;
    Point2 previous = top;
    for (const Point2& ring : rings) {
        const float step = std::hypot(ring.x - previous.x, ring.y - previous.y);
        const float radius = std::max(narrowest, 0.5f * (ring.x + previous.x));
        v += step * repeatsAround / (2 * pi * radius);
        previous = ring;
        for (int s = 0; s <= sides; ++s) {
            const float a = 2 * pi * static_cast<float>(s) / sides;
            mesh.add({ring.x * std::cos(a), ring.y, ring.x * std::sin(a)},
                     repeatsAround * static_cast<float>(s) / sides, v);
        }
    }
    // One vertex at each pole, so no crowd of sparks piles up on a single point.
    const std::uint32_t crown = mesh.add({top.x, top.y, 0}, 0.5f * repeatsAround, 0);
    const std::uint32_t base =
        mesh.add({foot.x, foot.y, 0}, 0.5f * repeatsAround,
                 v + std::hypot(previous.x, previous.y - foot.y) * repeatsAround / (2 * pi * narrowest));
    const auto ring = static_cast<std::uint32_t>(sides + 1);
    const auto last = static_cast<std::uint32_t>(rings.size() - 1) * ring;
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
        mesh.triangle(crown, s + 1, s);
        for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
            const std::uint32_t a = i * ring + s;
            mesh.quad(a, a + 1, a + ring + 1, a + ring);
        }
        mesh.triangle(last + s, last + s + 1, base);
    }
    mesh.orient(true);
    return encodeX(mesh, material({0.88f, 0.46f, 0.1f, 1}, 30, {1, 1, 1, 1}), "Mushroom");
}

}  // namespace

void addMushroomMesh(AssetList& list) { list.push_back({"mushroom3.X", mushroom}); }

}  // namespace vorna::content
