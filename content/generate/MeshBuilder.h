#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Vector.h"

// Geometry under construction: vertices with position, normal and texture coordinate, and
// triangles. A triangle (a, b, c) faces the side that cross(b - a, c - a) points to, which is
// the clockwise front face of a left-handed Direct3D scene.

namespace vorna::content {

using math::Vector3;

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    float u = 0, v = 0;
};

class MeshBuilder {
public:
    std::uint32_t add(const MeshVertex& vertex);
    std::uint32_t add(Vector3 position, float u, float v) { return add({position, {}, u, v}); }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { faces_.push_back({a, b, c}); }
    // a-b-c-d around the quad, in the same turning sense as a front-facing triangle.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    // A (columns + 1) x (rows + 1) vertex sheet: at(s, t) with s, t in 0..1 gives the position,
    // and the texture coordinate is (s * uScale, t * vScale). Faces look towards
    // cross(d/ds, d/dt). Returns the index of the first vertex.
    std::uint32_t sheet(int columns, int rows, const std::function<Vector3(float s, float t)>& at, float uScale = 1,
                        float vScale = 1);

    // Area-weighted smooth normals over shared vertices.
    void computeNormals();
    void flipFaces();
    // Signed volume enclosed by the faces: positive when a closed mesh faces outward.
    float signedVolume() const;
    // Turns a closed mesh to face outward (or inward, for rooms seen from inside) and
    // recomputes its normals.
    void orient(bool outward);
    void transform(const std::function<Vector3(Vector3)>& f);
    void append(const MeshBuilder& other);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    std::vector<MeshVertex>& vertices() { return vertices_; }
    const std::vector<std::array<std::uint32_t, 3>>& faces() const { return faces_; }

private:
    std::vector<MeshVertex> vertices_;
    std::vector<std::array<std::uint32_t, 3>> faces_;
};

}  // namespace vorna::content
