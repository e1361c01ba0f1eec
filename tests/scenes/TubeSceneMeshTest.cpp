// The glass tube's layer mesh as the scene draws it: from inside, with the layer pattern the
// right way round and its u running along the tube, so the scene's growing u offset streams
// the pattern towards the viewer.

#include "XMeshReader.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Vec = std::array<float, 3>;

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

TEST(TubeSceneMesh, LayerFacesInwardsWithUnmirroredTextureRunningAlongTheTube)
{
    std::ifstream file(std::string(VORNA_ASSET_DIR) + "/transputki.x", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto mesh = vorna::content::test::readXMesh(text);
    ASSERT_FALSE(mesh.faces.empty());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());

    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        const auto& face = mesh.faces[f];
        const Vec& a = mesh.positions[face[0]];
        const Vec e1 = minus(mesh.positions[face[1]], a);
        const Vec e2 = minus(mesh.positions[face[2]], a);
        const Vec facing = cross(e1, e2);  // towards the clockwise front face's viewer
        // Texture-space edges; their determinant is positive when the image is not mirrored
        // as seen from the front.
        const auto& ta = mesh.uvs[face[0]];
        const float u1 = mesh.uvs[face[1]][0] - ta[0], v1 = mesh.uvs[face[1]][1] - ta[1];
        const float u2 = mesh.uvs[face[2]][0] - ta[0], v2 = mesh.uvs[face[2]][1] - ta[1];
        const float det = u1 * v2 - u2 * v1;

        EXPECT_LT(facing[0] * a[0] + facing[1] * a[1], 0.0f) << "faces the axis";
        EXPECT_GT(det, 0.0f) << "not mirrored";
        // z grows with u across the face (dP/du = (e1 v2 - e2 v1) / det).
        EXPECT_GT((e1[2] * v2 - e2[2] * v1) / det, 0.0f) << "u runs along the tube";
    }
}
