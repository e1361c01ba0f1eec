// Three bare trees for the credits and the finale. Base at the origin, growing along +y, about
// 260 units tall. Branches are emitted generation by generation (trunk, then its limbs, then
// theirs), each from its root to its tip, so a growth value taken from the face order grows
// the tree from the ground up. Vertex counts stay far below the 16-bit index limit.

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "AssetTable.h"
#include "Noise.h"
#include "Shapes.h"
#include "XFile.h"

namespace vorna::content {
namespace {

constexpr float pi = 3.14159265f;

struct TreeShape {
    std::uint32_t seed;
    float trunkLength;
    float trunkRadius;
    int depth;
    int minChildren, maxChildren;
    float spread;        // angle of a limb from its parent, radians
    float lengthFactor;  // child length / parent length
    float droop;         // how much branches bend towards the ground along their length
    float wander;        // random bending along a branch
};

struct Branch {
    Vector3 base;
    Vector3 direction;
    float length;
    float radius;
    int level;
};

Vector3 perpendicular(Vector3 d) {
    const Vector3 helper = std::fabs(d.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    return math::normalize(math::cross(helper, d));
}

Vector3 rotateAbout(Vector3 v, Vector3 axis, float angle) {
    // Rodrigues' formula.
    return v * std::cos(angle) + math::cross(axis, v) * std::sin(angle) +
           axis * (math::dot(axis, v) * (1 - std::cos(angle)));
}

// Closes the far end of a limb, which would otherwise show as a hole from above. Its foot needs
// no cap: it sits inside the parent branch (the trunk's, under the ground). The cap's faces come
// last, so the tip closes as the limb finishes growing.
void closeTip(MeshBuilder& limb, const std::vector<Vector3>& path, int sides) {
    const std::size_t n = path.size();
    const auto ring = static_cast<std::uint32_t>(sides + 1);
    const auto last = static_cast<std::uint32_t>(n - 1) * ring;
    const MeshVertex& rim = limb.vertices()[last];
    const std::uint32_t centre = limb.add({path[n - 1], math::normalize(path[n - 1] - path[n - 2]), 0.5f, rim.v});
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) limb.triangle(centre, last + s, last + s + 1);
}

Bytes tree(const TreeShape& shape) {
    Random random(shape.seed);
    MeshBuilder mesh;
    std::deque<Branch> queue{{{0, -4, 0}, {0, 1, 0}, shape.trunkLength, shape.trunkRadius, 0}};
    while (!queue.empty()) {
        const Branch b = queue.front();
        queue.pop_front();
        const int points = b.level == 0 ? 8 : 5;
        std::vector<Vector3> path{b.base};
        Vector3 d = b.direction, p = b.base;
        for (int i = 1; i < points; ++i) {
            d = math::normalize(
                d + Vector3{random.range(-1, 1), random.range(-1, 1), random.range(-1, 1)} * shape.wander +
                Vector3{0, -shape.droop * static_cast<float>(b.level) / static_cast<float>(shape.depth), 0});
            p += d * (b.length / static_cast<float>(points - 1));
            path.push_back(p);
        }
        const int sides = std::max(4, 9 - 2 * b.level);
        const float tipRadius = b.level == shape.depth ? 0.15f : b.radius * 0.55f;
        MeshBuilder limb = tubeAlong(
            path,
            [&](std::size_t i) {
                const float t = static_cast<float>(i) / static_cast<float>(points - 1);
                // The trunk flares at the foot.
                const float flare = b.level == 0 ? 1 + 0.8f * std::exp(-t * 12) : 1.0f;
                return (b.radius + (tipRadius - b.radius) * t) * flare;
            },
            sides, false);
        closeTip(limb, path, sides);
        mesh.append(limb);
        if (b.level == shape.depth) continue;
        const int children =
            shape.minChildren +
            static_cast<int>(random.uniform() * static_cast<float>(shape.maxChildren - shape.minChildren + 1));
        const float turn0 = random.uniform() * 2 * pi;
        for (int c = 0; c < children; ++c) {
            // Limbs leave along the upper part of the branch, spiralling around it.
            const float at = b.level == 0 ? random.range(0.45f, 0.95f) : random.range(0.35f, 1.0f);
            const std::size_t index =
                std::min(path.size() - 1, static_cast<std::size_t>(at * static_cast<float>(path.size() - 1) + 0.5f));
            const Vector3 along =
                math::normalize(path[std::max<std::size_t>(index, 1)] - path[std::max<std::size_t>(index, 1) - 1]);
            const Vector3 out = rotateAbout(perpendicular(along), along,
                                            turn0 + 2 * pi * static_cast<float>(c) / static_cast<float>(children));
            const float spread = shape.spread * random.range(0.7f, 1.3f);
            const Vector3 dir = math::normalize(along * std::cos(spread) + out * std::sin(spread));
            const float radius = b.radius * (0.55f + 0.35f * (1 - at)) * 0.85f;
            queue.push_back(
                {path[index], dir, b.length * shape.lengthFactor * random.range(0.8f, 1.1f), radius, b.level + 1});
        }
    }
    for (auto& v : mesh.vertices()) v.v *= 0.02f;  // bark repeats every 50 units up the branches
    return encodeX(mesh, material({0.32f, 0.27f, 0.24f, 1}, 8, {0.05f, 0.05f, 0.05f, 1}), "Tree");
}

}  // namespace

void addTreeMeshes(AssetList& list) {
    // A broad spreading tree, a tall narrow one and a gnarled drooping one.
    list.push_back({"puu6_.x", [] { return tree({601, 150, 9, 5, 2, 3, 0.55f, 0.68f, 0.15f, 0.12f}); }});
    list.push_back({"puu7_o.x", [] { return tree({602, 175, 8, 5, 2, 3, 0.4f, 0.62f, 0.05f, 0.08f}); }});
    list.push_back({"puu8_o.x", [] { return tree({603, 140, 11, 5, 2, 3, 0.7f, 0.7f, 0.2f, 0.2f}); }});
}

}  // namespace vorna::content
