// Lettering as geometry: the three credits and the title, tubes swept along the stroke font.
// Letters stand in the file x-z plane (reading along +x, up along +z, which the credits and
// finale scenes turn into world up) and read correctly from the +y side. Vertices follow the
// writing order, stroke by stroke, so a growth value taken from the vertex index writes the
// text out.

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

Bytes title() {
    return encodeX(textMesh("VORNA", 80, 8.0f, 10), material({0.9f, 0.92f, 0.95f, 1}, 60, {1, 1, 1, 1}), "Title");
}

}  // namespace

void addTextMeshes(AssetList& list) {
    list.push_back({"credit1_.X", [] { return credit("CODE BY NOKKA"); }});
    list.push_back({"credit2_.X", [] { return credit("MUSIC BY LUMI"); }});
    list.push_back({"credit3_.X", [] { return credit("ART BY KAIRA"); }});
    list.push_back({"vorna.X", title});
}

}  // namespace vorna::content
