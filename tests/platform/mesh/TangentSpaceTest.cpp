/*
 * Checks the normals and tangents computed for a mesh against values worked out by hand. makeMesh
 * turns a short list of vertices and indices into a mesh of the 80-byte layout and fills the
 * components that should survive with marker values. A test then runs computeNormals or
 * computeTangents on the mesh in place and reads elements back by their position in layout80.
 * Tangents are built from positions, texture coordinates and normals, so the tangent tests supply
 * all three.
 */
#include "platform/mesh/TangentSpace.h"
#include "platform/mesh/VertexAccess.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;
using namespace vorna::mesh;
using math::Vector3;

namespace {

using gfx::VertexType;
using gfx::VertexUsage;

const gfx::VertexLayout layout80 = {
    {0, 0, VertexType::Float4, VertexUsage::Position, 0},
    {0, 16, VertexType::Float4, VertexUsage::TexCoord, 0},
    {0, 32, VertexType::Float4, VertexUsage::Normal, 0},
    {0, 48, VertexType::Float4, VertexUsage::Tangent, 0},
    {0, 64, VertexType::Float4, VertexUsage::Binormal, 0},
};

struct TestVertex {
    Vector3 position;
    float u = 0.0f, v = 0.0f;
    Vector3 normal;
};

Mesh makeMesh(const std::vector<TestVertex>& vertices, const std::vector<std::uint32_t>& indices)
{
    Mesh mesh(layout80, std::uint32_t(vertices.size()), std::uint32_t(indices.size() / 3));
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        const TestVertex& t = vertices[i];
        writeFloats(mesh.vertex(i), layout80[0], {t.position.x, t.position.y, t.position.z, 1.0f});
        writeFloats(mesh.vertex(i), layout80[1], {t.u, t.v, 0.25f, 0.5f});
        writeFloats(mesh.vertex(i), layout80[2], {t.normal.x, t.normal.y, t.normal.z, 7.0f});
        // Tangents start with a wrong direction, so a vertex that computeTangents skips would fail
        // the comparison. The 3 in w, like the 7 in the normal's w, shows later whether the fourth
        // component was touched. Binormals are not filled here and stay zero.
        writeFloats(mesh.vertex(i), layout80[3], {9.0f, 9.0f, 9.0f, 3.0f});
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        mesh.setIndex(i, indices[i]);
    }
    mesh.sortByAttribute();
    return mesh;
}

// The element is an index into layout80: 2 is the normal, 3 the tangent, 4 the binormal.
math::Vector4 read(const Mesh& mesh, std::uint32_t v, std::size_t element)
{
    return readFloats(mesh.vertex(v), layout80[element]);
}

// Leaves w out, because the fourth component holds a marker that the tests check separately.
void expectXyz(math::Vector4 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

}  // namespace

TEST(TangentSpace, NormalsAreAngleWeightedFaceNormalsOfClockwiseFaces)
{
    // Vertex 0 is shared by a face in z = 0 (normal -z, 90 degrees at the vertex) and a face in
    // x = 0 (normal -x, 45 degrees). Both faces have area 1/2, so only angle weighting gives
    // (-1, 0, -2) / sqrt(5) rather than the diagonal.
    std::vector<TestVertex> vertices;
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 1, 0}, Vector3{1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 1, 1}, Vector3{5, 5, 5}}) {
        // Normals start at zero, so the unused vertex 5 must still read zero afterwards, with no
        // division by a zero length on the way.
        vertices.push_back({p, 0.0f, 0.0f, {}});
    }
    Mesh mesh = makeMesh(vertices, {0, 1, 2, 0, 3, 4});
    std::string error;
    ASSERT_TRUE(computeNormals(mesh, error)) << error;
    // The shared vertex sums 90 parts of (0, 0, -1) and 45 parts of (-1, 0, 0). That is (-1, 0,
    // -2) times 45, and its length without the factor is sqrt(5).
    const float s = 1.0f / std::sqrt(5.0f);
    expectXyz(read(mesh, 0, 2), {-s, 0, -2 * s}, "shared vertex");
    expectXyz(read(mesh, 2, 2), {0, 0, -1}, "vertex of the first face only");
    expectXyz(read(mesh, 4, 2), {-1, 0, 0}, "vertex of the second face only");
    expectXyz(read(mesh, 5, 2), {0, 0, 0}, "unused vertex");
    EXPECT_EQ(read(mesh, 0, 2).w, 7.0f) << "the fourth component is left alone";
}

TEST(TangentSpace, TangentsFollowIncreasingU)
{
    struct Case {
        const char* name;
        // One (u, v) pair per vertex, in the order of the positions below.
        float uv[3][2];
        bool wrap;
        Vector3 expected;
    };
    // Positions (0,0,0), (0,1,0), (1,0,0), all normals -z.
    const std::vector<Case> cases = {
        {"u along +x", {{0, 0.25f}, {0, 0}, {0.25f, 0.25f}}, true, {1, 0, 0}},
        {"mirrored u", {{0, 1}, {0, 0}, {-1, 1}}, false, {-1, 0, 0}},
        {"u along the diagonal", {{0, 0}, {0.25f, -0.25f}, {0.25f, 0.25f}}, true, {0.70710678f, 0.70710678f, 0}},
        {"seam crossed, wrapping", {{0.95f, 0.5f}, {0.95f, 0.4f}, {0.05f, 0.5f}}, true, {1, 0, 0}},
        {"seam crossed, not wrapping", {{0.95f, 0.5f}, {0.95f, 0.4f}, {0.05f, 0.5f}}, false, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 n = {0, 0, -1};
        Mesh mesh = makeMesh({{{0, 0, 0}, c.uv[0][0], c.uv[0][1], n},
                              {{0, 1, 0}, c.uv[1][0], c.uv[1][1], n},
                              {{1, 0, 0}, c.uv[2][0], c.uv[2][1], n}},
                             {0, 1, 2});
        std::string error;
        ASSERT_TRUE(computeTangents(mesh, c.wrap, error)) << error;
        // The triangle is flat and its normals are equal, so all three corners must agree.
        for (std::uint32_t v = 0; v < 3; ++v) {
            expectXyz(read(mesh, v, 3), c.expected, c.name);
        }
        EXPECT_EQ(read(mesh, 0, 3).w, 3.0f) << "the fourth component is left alone";
        EXPECT_EQ(read(mesh, 0, 4), (math::Vector4{})) << "binormals are not written";
    }
}

TEST(TangentSpace, TangentsArePerpendicularToTheNormalEvenWithoutUsableCoordinates)
{
    // A tilted normal: the u direction (1, 0, 0) loses its part along n = (0.6, 0, -0.8).
    Mesh tilted = makeMesh({{{0, 0, 0}, 0, 1, {0.6f, 0, -0.8f}}, {{0, 1, 0}, 0, 0, {0, 0, -1}}, {{1, 0, 0}, 1, 1, {0, 0, -1}}},
                           {0, 1, 2});
    std::string error;
    ASSERT_TRUE(computeTangents(tilted, false, error)) << error;
    // The dot product of (1, 0, 0) and n is 0.6. Taking away 0.6 n leaves (0.64, 0, 0.48), which
    // has length 0.8 and normalises to (0.8, 0, 0.6).
    expectXyz(read(tilted, 0, 3), {0.8f, 0, 0.6f}, "tilted normal");

    // All texture coordinates equal: no direction of u exists, any unit perpendicular will do.
    Mesh flat = makeMesh({{{0, 0, 0}, 0.5f, 0.5f, {0, 0, -1}}, {{0, 1, 0}, 0.5f, 0.5f, {0, 0, -1}}, {{1, 0, 0}, 0.5f, 0.5f, {0, 0, -1}}},
                         {0, 1, 2});
    ASSERT_TRUE(computeTangents(flat, true, error)) << error;
    const math::Vector4 t = read(flat, 1, 3);
    // Only length and direction class are fixed here: unit length, and z = 0 because the normal
    // lies along z. Which way the tangent points within that plane is left open.
    EXPECT_NEAR(math::length(Vector3{t.x, t.y, t.z}), 1.0f, 1e-5f);
    EXPECT_NEAR(t.z, 0.0f, 1e-5f);
}

TEST(TangentSpace, MissingElementsAreReported)
{
    const gfx::VertexLayout positionsOnly = {{0, 0, VertexType::Float3, VertexUsage::Position, 0}};
    Mesh mesh(positionsOnly, 3, 1);
    std::string error;
    EXPECT_FALSE(computeNormals(mesh, error));
    EXPECT_NE(error.find("NORMAL"), std::string::npos) << error;
    // The mesh lacks normals as well, but the message has to mention the texture coordinates.
    EXPECT_FALSE(computeTangents(mesh, true, error));
    EXPECT_NE(error.find("TEXCOORD"), std::string::npos) << error;
}
