/*
 * Computes a tube around a spline path as triangle indices and as vertices with smoothed normals.
 * pipeIndices joins neighbouring rings; pipeVertices places the rings, then walks those indices to
 * sum face normals, so it needs indices made for the same ring and side counts. Both put corner j
 * of ring k at k * sides + j.
 */
#include "drawables/PipeGeometry.h"

#include <cmath>
#include <cstddef>

namespace vorna {

namespace {

// Writes two triangles per side between a ring and the one after it. The slot is separate from the
// ring so that a segment can be stored out of order.
void writeSegment(std::vector<std::uint32_t>& indices, std::uint32_t slot, std::uint32_t ring, std::uint32_t sides,
                  std::uint32_t vertexCount)
{
    std::size_t at = std::size_t(slot) * sides * 6;
    const std::uint32_t here = ring * sides;
    const std::uint32_t next = (ring + 1) * sides;
    for (std::uint32_t i = 0; i < sides; ++i) {
        // The last side wraps to corner 0 of the same ring, which closes the tube without
        // duplicate seam vertices.
        const std::uint32_t i2 = i + 1 == sides ? 0 : i + 1;
        const std::uint32_t corners[6] = {next + i, here + i, next + i2, here + i2, next + i2, here + i};
        for (std::uint32_t corner : corners) {
            // The modulo matters only after the last ring: with 4 rings of 3 sides, vertex 12
            // becomes 0, the start of ring 0.
            indices[at++] = corner % vertexCount;
        }
    }
}

}  // namespace

std::vector<std::uint32_t> pipeIndices(std::uint32_t rings, std::uint32_t sides)
{
    if (rings < 2 || sides == 0) {
        return {};
    }
    const std::uint32_t vertexCount = rings * sides;
    std::vector<std::uint32_t> indices(std::size_t(sides) * (rings - 1) * 6);
    for (std::uint32_t a = 0; a + 1 < rings; ++a) {
        writeSegment(indices, a, a, sides, vertexCount);
    }
    // Replaces the triangles between rings 0 and 1, written by the loop's first pass, with those
    // joining the last ring to ring 0, so this call must follow the loop.
    writeSegment(indices, 0, rings - 1, sides, vertexCount);
    return indices;
}

std::vector<PipeVertex> pipeVertices(SplinePath& path, std::uint32_t rings, std::uint32_t sides, float radius,
                                     PipeVariant variant, const std::vector<std::uint32_t>& indices)
{
    std::vector<PipeVertex> vertices(std::size_t(rings) * sides);
    const float step = 1.0f / static_cast<float>(rings);
    for (std::uint32_t k = 0; k < rings; ++k) {
        const float u = static_cast<float>(k) * step;
        const math::Vector3 p = path.evaluate(u);
        // A second sample half a step ahead gives the direction. With 10 rings, ring 3 uses 0.3
        // and 0.35; the last ring uses 0.9 and 0.95, still inside the path.
        const math::Vector3 q = path.evaluate((static_cast<float>(k) + 0.5f) / static_cast<float>(rings));
        const math::Vector3 direction = q - p;
        // n1 and n2 span the plane across the path. The ring's rotation in it follows p + q, so it
        // depends on where the path lies relative to the origin.
        const math::Vector3 n1 = math::normalize(math::cross(direction, p + q));
        const math::Vector3 n2 = math::normalize(math::cross(n1, direction));
        for (std::uint32_t j = 0; j < sides; ++j) {
            const float theta = static_cast<float>(j) * 6.2831855f / static_cast<float>(sides);
            const math::Vector3 at = p + radius * (std::cos(theta) * n2 + std::sin(theta) * n1);
            PipeVertex& v = vertices[std::size_t(k) * sides + j];
            v.position = {at.x, at.y, at.z, 1.0f};
            v.normal = {0.0f, 0.0f, 0.0f, variant == PipeVariant::Parameter ? u : 0.0f};
        }
    }

    // The ring test keeps the unsigned subtraction from wrapping at 0 rings.
    const std::size_t triangles = std::size_t(rings > 0 ? rings - 1 : 0) * sides * 2;
    for (std::size_t t = 0; t < triangles && 3 * t + 2 < indices.size(); ++t) {
        PipeVertex& v0 = vertices[indices[3 * t]];
        PipeVertex& v1 = vertices[indices[3 * t + 1]];
        PipeVertex& v2 = vertices[indices[3 * t + 2]];
        const math::Vector3 p0{v0.position.x, v0.position.y, v0.position.z};
        const math::Vector3 p1{v1.position.x, v1.position.y, v1.position.z};
        const math::Vector3 p2{v2.position.x, v2.position.y, v2.position.z};
        // Left unnormalised, the cross product is as long as twice the triangle's area, so larger
        // faces weigh more in the sum.
        const math::Vector3 face = math::cross(p0 - p1, p2 - p1);
        for (PipeVertex* v : {&v0, &v1, &v2}) {
            v->normal.x += face.x;
            v->normal.y += face.y;
            v->normal.z += face.z;
        }
    }

    // The parameter rides along in w during normalisation, so a parameter pipe's normals come
    // out slightly shortened towards its end; the effects that read u rely on w staying u.
    for (PipeVertex& v : vertices) {
        const float w = v.normal.w;
        v.normal = math::normalize(v.normal);
        v.normal.w = w;
    }
    return vertices;
}

}  // namespace vorna
