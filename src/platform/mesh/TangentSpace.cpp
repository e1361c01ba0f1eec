/*
 * Computes per-vertex normals and tangents by summing one vector per face into the face's three
 * vertices. Both public functions first look up the elements they need and return false with a
 * reason before writing anything, then give accumulateByAngle a callback that yields the face
 * vector. Sums are gathered for the whole mesh before they are normalised and written back.
 * Tangents read the stored normals, so when both are wanted computeNormals has to run first.
 */
#include "platform/mesh/TangentSpace.h"

#include "platform/mesh/VertexAccess.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorna::mesh {

namespace {

using math::Vector3;
using math::Vector4;

Vector3 xyz(Vector4 v) { return {v.x, v.y, v.z}; }

// A float element of at least `minimum` components, or null with the reason.
const gfx::VertexElement* requireElement(const Mesh& mesh, gfx::VertexUsage usage, std::uint32_t minimum,
                                         const char* name, std::string& error)
{
    const gfx::VertexElement* element = findElement(mesh.layout(), usage, 0);
    if (!element || floatCount(element->type) < minimum) {
        error = std::string("mesh has no ") + name + " element of " + std::to_string(minimum) + " floats or more";
        return nullptr;
    }
    return element;
}

float angleBetween(Vector3 a, Vector3 b)
{
    const float lengths = math::length(a) * math::length(b);
    // An edge of zero length has no direction; an angle of 0 gives that corner no weight and
    // avoids dividing by zero.
    if (lengths == 0.0f) {
        return 0.0f;
    }
    // Rounding can push the cosine slightly past 1, where acos returns NaN; the clamp keeps it in
    // range.
    return std::acos(std::clamp(math::dot(a, b) / lengths, -1.0f, 1.0f));
}

// Adds, for every face, `faceVector(face corners)` weighted by each corner's angle to the
// corner's vertex. faceVector returns the zero vector for faces that contribute nothing.
template <typename FaceVector>
std::vector<Vector3> accumulateByAngle(const Mesh& mesh, const gfx::VertexElement& position, FaceVector faceVector)
{
    std::vector<Vector3> sums(mesh.vertexCount());
    for (std::uint32_t f = 0; f < mesh.faceCount(); ++f) {
        const std::uint32_t corner[3] = {mesh.index(f * 3), mesh.index(f * 3 + 1), mesh.index(f * 3 + 2)};
        const Vector3 vector = faceVector(corner);
        if (vector == Vector3{}) {
            continue;
        }
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = xyz(readFloats(mesh.vertex(corner[k]), position));
        }
        for (int k = 0; k < 3; ++k) {
            // The two edges run from corner k to the other corners: for k = 2 these are corners 0
            // and 1.
            const float angle = angleBetween(p[(k + 1) % 3] - p[k], p[(k + 2) % 3] - p[k]);
            sums[corner[k]] += vector * angle;
        }
    }
    return sums;
}

void writeXyz(std::uint8_t* vertex, const gfx::VertexElement& element, Vector3 value)
{
    // In a four-float element this puts the stored w back; in a three-float one old.w reads as 1
    // and writeFloats drops it again.
    const Vector4 old = readFloats(vertex, element);
    writeFloats(vertex, element, {value.x, value.y, value.z, old.w});
}

float wrapped(float difference)
{
    // A step from u = 0.95 to 0.05 is -0.9, which rounds to -1, so the result is 0.1.
    return difference - std::round(difference);
}

// Some unit vector perpendicular to n (or the x axis when n is zero).
Vector3 anyPerpendicular(Vector3 n)
{
    if (n == Vector3{}) {
        return {1.0f, 0.0f, 0.0f};
    }
    // The helper axis must not be nearly parallel to n, or the cross product would all but vanish.
    // For n = (1, 0, 0) the x axis is refused and the y axis taken.
    const Vector3 axis = std::fabs(n.x) < 0.9f * math::length(n) ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{0.0f, 1.0f, 0.0f};
    return math::normalize(math::cross(n, axis));
}

}  // namespace

bool computeNormals(Mesh& mesh, std::string& error)
{
    const gfx::VertexElement* position = requireElement(mesh, gfx::VertexUsage::Position, 3, "POSITION", error);
    // Looked up only once the position was found, so the message about the first missing element
    // is not overwritten.
    const gfx::VertexElement* normal = position ? requireElement(mesh, gfx::VertexUsage::Normal, 3, "NORMAL", error) : nullptr;
    if (!normal) {
        return false;
    }
    const auto sums = accumulateByAngle(mesh, *position, [&](const std::uint32_t (&corner)[3]) {
        const Vector3 p0 = xyz(readFloats(mesh.vertex(corner[0]), *position));
        const Vector3 p1 = xyz(readFloats(mesh.vertex(corner[1]), *position));
        const Vector3 p2 = xyz(readFloats(mesh.vertex(corner[2]), *position));
        return math::normalize(math::cross(p1 - p0, p2 - p0));
    });
    for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v) {
        writeXyz(mesh.vertex(v), *normal, math::normalize(sums[v]));
    }
    return true;
}

bool computeTangents(Mesh& mesh, bool wrap, std::string& error)
{
    const gfx::VertexElement* position = requireElement(mesh, gfx::VertexUsage::Position, 3, "POSITION", error);
    const gfx::VertexElement* texCoord = position ? requireElement(mesh, gfx::VertexUsage::TexCoord, 2, "TEXCOORD", error) : nullptr;
    const gfx::VertexElement* tangent = texCoord ? requireElement(mesh, gfx::VertexUsage::Tangent, 3, "TANGENT", error) : nullptr;
    if (!tangent) {
        return false;
    }
    const gfx::VertexElement* normal = findElement(mesh.layout(), gfx::VertexUsage::Normal, 0);
    // The normal is optional here, so one that is too narrow or not made of floats counts as
    // absent instead of failing the call.
    if (normal && floatCount(normal->type) < 3) {
        normal = nullptr;
    }

    const auto sums = accumulateByAngle(mesh, *position, [&](const std::uint32_t (&corner)[3]) {
        Vector3 p[3];
        Vector4 uv[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = xyz(readFloats(mesh.vertex(corner[k]), *position));
            uv[k] = readFloats(mesh.vertex(corner[k]), *texCoord);
        }
        float du1 = uv[1].x - uv[0].x, dv1 = uv[1].y - uv[0].y;
        float du2 = uv[2].x - uv[0].x, dv2 = uv[2].y - uv[0].y;
        if (wrap) {
            du1 = wrapped(du1);
            dv1 = wrapped(dv1);
            du2 = wrapped(du2);
            dv2 = wrapped(dv2);
        }
        // Solve e1 = du1 T + dv1 B, e2 = du2 T + dv2 B for T. The determinant's sign must stay:
        // a mirrored texture mapping turns the tangent around.
        const float determinant = du1 * dv2 - du2 * dv1;
        if (std::fabs(determinant) < 1e-12f) {
            return Vector3{};
        }
        const Vector3 e1 = p[1] - p[0], e2 = p[2] - p[0];
        // Eliminating B leaves e1 dv2 - e2 dv1 = determinant * T. Corners at uv (0, 0), (1, 0),
        // (0, 1) give determinant 1 and T along e1; with the second u at -1 it is -1 and T points
        // along -e1.
        return math::normalize((e1 * dv2 - e2 * dv1) * (1.0f / determinant));
    });

    for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v) {
        const Vector3 n = normal ? math::normalize(xyz(readFloats(mesh.vertex(v), *normal))) : Vector3{};
        // Subtracts the part of the sum along n. Without a normal n is zero and the sum keeps its
        // direction.
        Vector3 t = math::normalize(sums[v] - n * math::dot(n, sums[v]));
        if (t == Vector3{}) {
            t = anyPerpendicular(n);
        }
        writeXyz(mesh.vertex(v), *tangent, t);
    }
    return true;
}

}  // namespace vorna::mesh
