// The .X writer refuses geometry the show could not draw, so a broken generator stops the
// build instead of shipping a mesh that fails to load.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "XFile.h"
#include "XMeshReader.h"

namespace vorna::content {
namespace {

// Each texture coordinate equals the vertex's x and y, so corner 2 at (0, 1, 0) has v = 1. Normals
// are computed last, once the positions and the face they derive from are in place.
MeshBuilder triangle() {
    MeshBuilder mesh;
    mesh.add({0, 0, 0}, 0, 0);
    mesh.add({1, 0, 0}, 1, 0);
    mesh.add({0, 1, 0}, 0, 1);
    mesh.triangle(0, 1, 2);
    mesh.computeNormals();
    return mesh;
}

TEST(XFile, WritesWhatTheReaderReadsBack) {
    const Bytes bytes = encodeX(triangle(), material({1, 0.5f, 0.25f, 1}, 8, {0, 0, 0, 1}, "luolo2.jpg"), "Tri");
    // A structural error makes the reader throw std::runtime_error, which gtest reports as a
    // failure of this test.
    const auto d = test::readXMesh(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(d.positions.size(), 3u);
    EXPECT_EQ(d.positions[1][0], 1.0f);
    ASSERT_EQ(d.faces.size(), 1u);
    EXPECT_EQ(d.faces[0], (std::array<std::uint32_t, 3>{0, 1, 2}));
    // cross(b - a, c - a) = +z for this triangle.
    EXPECT_EQ(d.normals[0][2], 1.0f);
    EXPECT_EQ(d.uvs[2][1], 1.0f);
    ASSERT_EQ(d.textures.size(), 1u);
    EXPECT_EQ(d.textures[0], "luolo2.jpg");
}

TEST(XFile, RefusesBrokenMeshesNamingThem) {
    // Each case damages one thing in an otherwise valid triangle, so a refusal can be put down to
    // that damage. Index 3 is the first one past the three vertices 0 to 2.
    const std::pair<const char*, std::function<void(MeshBuilder&)>> cases[] = {
        {"empty", [](MeshBuilder& m) { m = MeshBuilder(); }},
        {"index out of range", [](MeshBuilder& m) { m.triangle(0, 1, 3); }},
        {"not a number", [](MeshBuilder& m) { m.vertices()[1].position.y = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite uv", [](MeshBuilder& m) { m.vertices()[0].u = std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& [what, breakIt] : cases) {
        SCOPED_TRACE(what);
        MeshBuilder mesh = triangle();
        breakIt(mesh);
        try {
            encodeX(mesh, material({1, 1, 1, 1}, 20, {0, 0, 0, 1}), "Broken");
            // This does not throw, so the loop goes on to the remaining cases.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The message must carry the mesh name given to encodeX, so a failed build points at
            // the mesh to mend.
            EXPECT_NE(std::string(e.what()).find("Broken"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vorna::content
