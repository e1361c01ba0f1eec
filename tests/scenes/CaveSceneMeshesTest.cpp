/*
 * Checks two generated cave meshes as finished geometry, by building their bytes from the asset
 * table and parsing them with the mesh reader. One test measures how unevenly the texture is
 * stretched on each cave face. The other counts how often the statue's edges are used and compares
 * each face's winding with its stored normals.
 */
#include "AssetTable.h"
#include "XMeshReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

using vorna::content::test::XMeshData;

namespace {

using Vec = std::array<double, 3>;

// An unknown name records a failure and returns an empty mesh, which is why callers assert that
// there are faces before they count anything.
XMeshData generated(const std::string& name)
{
    for (const auto& entry : vorna::content::assetTable()) {
        if (entry.name == name) {
            const auto bytes = entry.make();
            return vorna::content::test::readXMesh({bytes.begin(), bytes.end()});
        }
    }
    ADD_FAILURE() << "no generated member " << name;
    return {};
}

Vec sub(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// How much more the texture is stretched one way than the other across the face.
double stretch(const XMeshData& mesh, const std::array<std::uint32_t, 3>& f)
{
    const Vec e1 = sub(mesh.positions[f[1]], mesh.positions[f[0]]);
    const Vec e2 = sub(mesh.positions[f[2]], mesh.positions[f[0]]);
    const double a = mesh.uvs[f[1]][0] - mesh.uvs[f[0]][0], b = mesh.uvs[f[2]][0] - mesh.uvs[f[0]][0];
    const double c = mesh.uvs[f[1]][1] - mesh.uvs[f[0]][1], d = mesh.uvs[f[2]][1] - mesh.uvs[f[0]][1];
    const double det = a * d - b * c;
    // A face with no area in texture space has no inverse mapping; it counts as hugely stretched
    // instead of causing a division by zero.
    if (std::fabs(det) < 1e-12) {
        return 1e9;
    }
    // Surface directions of a unit step in u and in v.
    Vec su, sv;
    for (int k = 0; k < 3; ++k) {
        su[k] = (e1[k] * d - e2[k] * c) / det;
        sv[k] = (e2[k] * a - e1[k] * b) / det;
    }
    const double p = dot(su, su), q = dot(su, sv), r = dot(sv, sv);
    // Mean plus and minus spread are the squared longest and shortest stretch, the eigenvalues of
    // the matrix p, q, q, r. With p = 4, q = 0, r = 1 the mean is 2.5 and the spread 1.5, so the
    // result is sqrt(4 / 1) = 2.
    const double mean = (p + r) / 2, spread = std::sqrt((p - r) * (p - r) / 4 + q * q);
    // The floor keeps rounding from making the divisor zero or negative.
    return std::sqrt((mean + spread) / std::max(mean - spread, 1e-18));
}

}  // namespace

TEST(CaveSceneMeshes, CaveRockTextureIsNowhereStretchedMoreThanFourToOne)
{
    const XMeshData cave = generated("luolo.X");
    ASSERT_FALSE(cave.faces.empty());
    std::size_t stretched = 0;
    for (const auto& f : cave.faces) {
        stretched += stretch(cave, f) > 4.0 ? 1 : 0;
    }
    EXPECT_EQ(stretched, 0u) << "of " << cave.faces.size() << " faces";
}

TEST(CaveSceneMeshes, StatueIsClosedAndEveryFaceLooksOutward)
{
    const XMeshData statue = generated("patsas.x");
    ASSERT_FALSE(statue.faces.empty());
    // Corners at one place are one corner, whatever texture seam splits them.
    const auto place = [&](std::uint32_t i) {
        const auto& p = statue.positions[i];
        return std::tuple{std::lround(p[0] * 1e4), std::lround(p[1] * 1e4), std::lround(p[2] * 1e4)};
    };
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    std::size_t inverted = 0;
    for (std::size_t fi = 0; fi < statue.faces.size(); ++fi) {
        const auto& f = statue.faces[fi];
        for (int k = 0; k < 3; ++k) {
            auto a = place(f[k]), b = place(f[(k + 1) % 3]);
            // An edge whose ends round to one place has no length and borders nothing, so it is
            // not counted.
            if (a != b) {
                // The smaller end goes first, so both faces count the same key whichever way they
                // run along the edge.
                ++edges[a < b ? std::pair{a, b} : std::pair{b, a}];
            }
        }
        const Vec n = cross(sub(statue.positions[f[1]], statue.positions[f[0]]),
                            sub(statue.positions[f[2]], statue.positions[f[0]]));
        Vec smooth{};
        for (std::uint32_t i : statue.normalFaces[fi]) {
            for (int k = 0; k < 3; ++k) {
                smooth[k] += statue.normals[i][k];
            }
        }
        // Only the sign matters, so neither the face normal nor the sum of corner normals needs
        // scaling to unit length.
        inverted += dot(n, smooth) < 0 ? 1 : 0;
    }
    std::size_t open = 0;
    for (const auto& [edge, uses] : edges) {
        // One use marks the rim of a hole, three or more an extra sheet joined at the edge.
        open += uses != 2 ? 1 : 0;
    }
    EXPECT_EQ(open, 0u) << "edges not shared by exactly two faces";
    EXPECT_EQ(inverted, 0u) << "faces turned against their normals";
}
