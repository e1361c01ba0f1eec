// Lettering as geometry: the three credits and the title, built along the stroke font.
// Letters stand in the file x-z plane (reading along +x, up along +z, which the credits and
// finale scenes turn into world up) and read correctly from the +y side. Vertices follow the
// writing order, stroke by stroke, so a growth value taken from the vertex index writes the
// text out.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "AssetTable.h"
#include "Shapes.h"
#include "XFile.h"

namespace vorna::content {
namespace {

// One line of lettering: its text, cap height and the height of its baseline.
struct TextLine {
    std::string text;
    float capHeight;
    float baseline;
};

// Strokes of the lines, line after line, as points in the letter plane (x along the line, y up),
// each line centred on x = 0.
std::vector<std::vector<Point2>> lineStrokes(const std::vector<TextLine>& lines) {
    std::vector<std::vector<Point2>> strokes;
    for (const auto& line : lines) {
        const TextLayout layout = layoutText(line.text, line.capHeight, 2.0f);
        for (const auto& stroke : layout.strokes) {
            std::vector<Point2> points;
            for (const auto& p : stroke) {
                const Point2 q{p.x - layout.width / 2, p.y + line.baseline};
                if (points.empty() || std::hypot(q.x - points.back().x, q.y - points.back().y) > 1e-3f) {
                    points.push_back(q);
                }
            }
            if (points.size() >= 2) strokes.push_back(points);
        }
    }
    return strokes;
}

// Adds a triangle that faces along `normal`, whatever order the corners come in.
void facingTriangle(MeshBuilder& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 normal) {
    const auto& v = mesh.vertices();
    const Vector3 n = math::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (math::dot(n, normal) >= 0)
        mesh.triangle(a, b, c);
    else
        mesh.triangle(a, c, b);
}

// Letters as solid bars with chamfered edges: every stroke segment is a prism whose cross-section
// is a rectangle (half-width across the stroke, half-depth along y) with its corners cut by
// `bevel`. The depth axis is the plane's normal for every segment, so no bar can twist, and each
// face is flat with its own outward normal so the chamfers catch the light.
MeshBuilder bevelledText(const std::vector<TextLine>& lines, float halfWidth, float halfDepth, float bevel) {
    const float w = halfWidth, d = halfDepth, b = bevel;
    // (across, depth) around the section, turning from +across towards +depth.
    const std::array<Point2, 8> section = {
        {{w, -d + b}, {w, d - b}, {w - b, d}, {-w + b, d}, {-w, d - b}, {-w, -d + b}, {-w + b, -d}, {w - b, -d}}};
    const Vector3 depthAxis{0, 1, 0};
    MeshBuilder mesh;
    for (const auto& stroke : lineStrokes(lines)) {
        const std::size_t n = stroke.size();
        std::vector<Vector3> points, across, mitred;
        for (const auto& p : stroke) points.push_back({p.x, 0, p.y});
        for (std::size_t i = 0; i + 1 < n; ++i) {
            across.push_back(math::cross(depthAxis, math::normalize(points[i + 1] - points[i])));
        }
        // At a bend the section is widened along the mean of the two sides so the bar keeps its
        // width; a stroke that doubles back keeps the plain side.
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3 before = across[i == 0 ? 0 : i - 1];
            const Vector3 after = across[std::min(i, n - 2)];
            const Vector3 sum = before + after;
            const float mean = math::length(sum);
            if (mean < 1e-3f) {
                mitred.push_back(after);
                continue;
            }
            const Vector3 m = sum * (1.0f / mean);
            mitred.push_back(m * (1.0f / std::max(0.5f, math::dot(m, after))));
        }
        auto corner = [&](std::size_t i, const Point2& s) { return points[i] + mitred[i] * s.x + depthAxis * s.y; };
        float along = 0;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const float next = along + math::length(points[i + 1] - points[i]);
            for (std::size_t e = 0; e < section.size(); ++e) {
                const Point2 s0 = section[e], s1 = section[(e + 1) % section.size()];
                const Vector3 normal = math::normalize(across[i] * (s1.y - s0.y) - depthAxis * (s1.x - s0.x));
                const float v0 = static_cast<float>(e) * 0.04f, v1 = static_cast<float>(e + 1) * 0.04f;
                const std::uint32_t a = mesh.add({corner(i, s0), normal, along * 0.004f, v0});
                const std::uint32_t c = mesh.add({corner(i, s1), normal, along * 0.004f, v1});
                const std::uint32_t f = mesh.add({corner(i + 1, s1), normal, next * 0.004f, v1});
                const std::uint32_t g = mesh.add({corner(i + 1, s0), normal, next * 0.004f, v0});
                facingTriangle(mesh, a, c, f, normal);
                facingTriangle(mesh, a, f, g, normal);
            }
            along = next;
        }
        for (int end = 0; end < 2; ++end) {
            const std::size_t i = end == 0 ? 0 : n - 1;
            const Vector3 outward =
                end == 0 ? math::normalize(points[0] - points[1]) : math::normalize(points[n - 1] - points[n - 2]);
            std::vector<std::uint32_t> ring;
            for (const auto& s : section) ring.push_back(mesh.add({corner(i, s), outward, s.x * 0.004f, s.y * 0.004f}));
            for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
                facingTriangle(mesh, ring[0], ring[k], ring[k + 1], outward);
            }
        }
    }
    return mesh;
}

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

// A credit: the role above the name, standing on the point the scene places it at (file z = 0,
// lifted a little clear of the ground), two lines so it fits the view from close by. The marble
// of "clouds9.png" gives the surface the scene's light plays on.
Bytes credit(const std::string& role, const std::string& name) {
    const std::vector<TextLine> lines = {{role, 60, 140}, {name, 80, 15}};
    return encodeX(bevelledText(lines, 9, 7, 3), material({0.85f, 0.9f, 1.0f, 1}, 40, {1, 1, 1, 1}, "clouds9.png"),
                   "Credit");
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
    list.push_back({"credit1_.X", [] { return credit("CODE", "NOKKA"); }});
    list.push_back({"credit2_.X", [] { return credit("MUSIC", "LUMI"); }});
    list.push_back({"credit3_.X", [] { return credit("GRAPHICS", "KAIRA"); }});
    list.push_back({"vorna.X", title});
}

}  // namespace vorna::content
