/*
 * Grows a triangle mesh as a vertex list plus faces that index into it. Sheets, quads and appended
 * meshes only add at the end, so indices handed out earlier stay valid. Normals are derived from
 * the faces afterwards, so computeNormals or orient belongs after the geometry is in place.
 */
#include "MeshBuilder.h"

#include <map>
#include <tuple>
#include <utility>

namespace vorna::content {

std::uint32_t MeshBuilder::add(const MeshVertex& vertex) {
    vertices_.push_back(vertex);
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Both halves share the diagonal a-c and keep the quad's turning sense.
    triangle(a, b, c);
    triangle(a, c, d);
}

// columns and rows must be at least 1, since both are divisors. Edges that meet, as on a closed
// tube, keep separate vertices and so separate texture coordinates.
std::uint32_t MeshBuilder::sheet(int columns, int rows, const std::function<Vector3(float s, float t)>& at,
                                 float uScale, float vScale) {
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    for (int j = 0; j <= rows; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(rows);
        for (int i = 0; i <= columns; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(columns);
            add(at(s, t), s * uScale, t * vScale);
        }
    }
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            // With 2 columns the stride is 3, so the first cell of an empty mesh is quad(0, 1, 4,
            // 3).
            quad(a, a + 1, a + stride + 1, a + stride);
        }
    }
    return first;
}

void MeshBuilder::computeNormals() {
    for (auto& v : vertices_) v.normal = {};
    for (const auto& f : faces_) {
        // The cross product is left unnormalised: its length is twice the triangle's area, which
        // gives the weighting.
        const Vector3 n = math::cross(vertices_[f[1]].position - vertices_[f[0]].position,
                                      vertices_[f[2]].position - vertices_[f[0]].position);
        for (auto i : f) vertices_[i].normal += n;
    }
    // A vertex used only by degenerate faces (a pole of a sphere, the tip of a cone) borrows
    // the normal of the other vertices at the same place.
    std::map<std::tuple<float, float, float>, Vector3> shared;
    // Positions must match exactly to share a sum. The map is filled before the next loop changes
    // any normal.
    for (const auto& v : vertices_) shared[{v.position.x, v.position.y, v.position.z}] += v.normal;
    for (auto& v : vertices_) {
        if (math::length(v.normal) == 0.0f) v.normal = shared[{v.position.x, v.position.y, v.position.z}];
        v.normal = math::normalize(v.normal);
    }
}

void MeshBuilder::flipFaces() {
    for (auto& f : faces_) std::swap(f[1], f[2]);
    for (auto& v : vertices_) v.normal = -v.normal;
}

float MeshBuilder::signedVolume() const {
    float volume = 0;
    for (const auto& f : faces_) {
        // Each face spans a signed tetrahedron with the origin; on a closed mesh the parts outside
        // cancel, wherever the origin lies.
        volume +=
            math::dot(vertices_[f[0]].position, math::cross(vertices_[f[1]].position, vertices_[f[2]].position)) / 6.0f;
    }
    return volume;
}

void MeshBuilder::orient(bool outward) {
    // A volume of exactly 0 counts as inward, so orient(true) flips it.
    if ((signedVolume() > 0) != outward) flipFaces();
    computeNormals();
}

// Normals are left as they were, so a bend or uneven scale needs them recomputed; a mirroring f
// also turns the faces over.
void MeshBuilder::transform(const std::function<Vector3(Vector3)>& f) {
    for (auto& v : vertices_) v.position = f(v.position);
}

void MeshBuilder::append(const MeshBuilder& other) {
    // Taken before the insert: onto 10 vertices, the other mesh's face (0, 1, 2) becomes (10, 11,
    // 12).
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (const auto& f : other.faces_) faces_.push_back({f[0] + base, f[1] + base, f[2] + base});
}

}  // namespace vorna::content
