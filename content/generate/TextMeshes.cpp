// Lettering as geometry: the three credits and the title, tubes swept along the stroke font.
// Letters stand in the file x-z plane (reading along +x, up along +z, which the credits and
// finale scenes turn into world up) and read correctly from the +y side. Vertices follow the
// writing order, stroke by stroke, so a growth value taken from the vertex index writes the
// text out.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AssetTable.h"
#include "Shapes.h"
#include "XFile.h"

namespace vorna::content {
namespace {

MeshBuilder textMesh(const std::string& text, float capHeight, float radius, int sides) {
    const TextLayout layout = layoutText(text, capHeight, 2.0f);
    MeshBuilder mesh;
    for (const auto& stroke : layout.strokes) {
        std::vector<Vector3> path;
        for (const auto& p : stroke) path.push_back({p.x - layout.width / 2, 0, p.y - capHeight / 2});
        if (path.size() == 2 && math::length(path[1] - path[0]) < 1e-3f) continue;
        mesh.append(tubeAlong(
            path, [&](std::size_t) { return radius; }, sides, true));
    }
    return mesh;
}

Bytes credit(const std::string& text) {
    return encodeX(textMesh(text, 120, 8, 6), material({0.85f, 0.9f, 1.0f, 1}, 40, {1, 1, 1, 1}), "Credit");
}

// The finale draws the title through a fixed world matrix that would leave it kilometres off,
// behind the grove; so the lettering is stood on the last camera's line of sight, in front of
// the trees there, facing that camera and turned a little towards the one before, and written
// back through that matrix's inverse. Unlike the credits, the title leaves the file x-z plane.
// The texture u carries the reading position 0..1, which the title's shader writes it in by.
Bytes title() {
    MeshBuilder mesh = textMesh("VORNA", 80, 8.0f, 10);
    float left = 1e30f, right = -1e30f;
    for (const auto& v : mesh.vertices()) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
    }
    // World up is -z. The word faces `toViewer` and reads along `reading`.
    const float scale = 5.5f;
    const Vector3 centre{-1850.0f, -2880.0f, 60.0f};
    const float turn = 0.1f;
    const Vector3 toViewer{-std::cos(turn), std::sin(turn), 0};
    const Vector3 reading{-toViewer.y, toViewer.x, 0};
    const Vector3 up{0, 0, -1};
    // Inverse of Scaling(8, 4, 8) x RotationY(pi) x RotationZ(1.8) without its translation.
    const float c = std::cos(1.8f), s = std::sin(1.8f);
    auto toMesh = [&](Vector3 w) {
        return Vector3{-(w.x * c + w.y * s) / 8, (-w.x * s + w.y * c) / 4, -w.z / 8};
    };
    const Vector3 placedAt{0, -4600, 0};
    for (auto& v : mesh.vertices()) {
        const Vector3 p = v.position, n = v.normal;
        v.u = (p.x - left) / (right - left);
        v.position = toMesh(centre + (reading * p.x + toViewer * p.y + up * p.z) * scale - placedAt);
        v.normal = math::normalize(toMesh(reading * n.x + toViewer * n.y + up * n.z));
    }
    return encodeX(mesh, material({0.9f, 0.92f, 0.95f, 1}, 60, {1, 1, 1, 1}), "Title");
}

}  // namespace

void addTextMeshes(AssetList& list) {
    list.push_back({"credit1_.X", [] { return credit("CODE BY NOKKA"); }});
    list.push_back({"credit2_.X", [] { return credit("MUSIC BY LUMI"); }});
    list.push_back({"credit3_.X", [] { return credit("ART BY KAIRA"); }});
    list.push_back({"vorna.X", title});
}

}  // namespace vorna::content
