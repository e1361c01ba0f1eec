#include "StraightPath.h"

#include "drawables/PathLine.h"
#include "drawables/PipeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vorna;
using math::Vector3;

namespace {

constexpr std::uint32_t rings = 8;
constexpr std::uint32_t sides = 4;

Vector3 xyz(const math::Vector4& v) { return {v.x, v.y, v.z}; }

// Along +z at x = 10, so the path's side vectors are fixed: the cross-section lies in the x-y
// plane and the first corner of every ring points along +x.
SplinePath alongZ() { return straightPath({10, 0, 0}, {10, 0, 100}); }

void expectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(PipeGeometry, RingsAreSquaresAroundAStraightPath)
{
    SplinePath path = alongZ();
    const auto indices = pipeIndices(rings, sides);
    const auto vertices = pipeVertices(path, rings, sides, 2.0f, PipeVariant::Basic, indices);
    ASSERT_EQ(vertices.size(), rings * sides);
    const Vector3 corners[sides] = {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}};
    for (std::uint32_t k = 0; k < rings; ++k) {
        for (std::uint32_t j = 0; j < sides; ++j) {
            const PipeVertex& v = vertices[k * sides + j];
            const std::string where = "ring " + std::to_string(k) + " side " + std::to_string(j);
            expectNear(xyz(v.position), Vector3{10, 0, 100.0f * float(k) / rings} + corners[j], 1e-4f, where);
            EXPECT_EQ(v.position.w, 1.0f) << where;
        }
    }
}

// Inner rings see the same triangles on both sides, so their normals are the bisectors of the
// two faces that meet at the corner; the face normal formula makes them point at the axis.
TEST(PipeGeometry, InnerRingNormalsPointRadially)
{
    SplinePath path = alongZ();
    const auto vertices = pipeVertices(path, rings, sides, 2.0f, PipeVariant::Basic, pipeIndices(rings, sides));
    const Vector3 inward[sides] = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}};
    for (std::uint32_t k = 2; k + 1 < rings; ++k) {
        for (std::uint32_t j = 0; j < sides; ++j) {
            const PipeVertex& v = vertices[k * sides + j];
            const std::string where = "ring " + std::to_string(k) + " side " + std::to_string(j);
            expectNear(xyz(v.normal), inward[j], 1e-5f, where);
            EXPECT_EQ(v.normal.w, 0.0f) << where;
        }
    }
    // Every normal is a unit vector, the rings at the ends included.
    for (const PipeVertex& v : vertices) {
        EXPECT_NEAR(math::length(xyz(v.normal)), 1.0f, 1e-5f);
    }
}

TEST(PipeGeometry, IndexLayoutJoinsConsecutiveRingsAndClosesInTheFirstSlot)
{
    const auto indices = pipeIndices(rings, sides);
    ASSERT_EQ(indices.size(), sides * (rings - 1) * 6);
    const std::uint32_t n = sides;
    // Segment 1, first and last side (the last side wraps to side 0 of the same rings).
    const std::vector<std::uint32_t> segment1Side0 = {2 * n, n, 2 * n + 1, n + 1, 2 * n + 1, n};
    const std::vector<std::uint32_t> segment1Side3 = {2 * n + 3, n + 3, 2 * n, n, 2 * n, n + 3};
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 6 * n, indices.begin() + 6 * n + 6), segment1Side0);
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 6 * n + 18, indices.begin() + 6 * n + 24), segment1Side3);
    // The first slot joins the last ring back to the first.
    const std::uint32_t last = (rings - 1) * n;
    const std::vector<std::uint32_t> closing = {0, last, 1, last + 1, 1, last};
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6), closing);
    // The last slot is the segment from the second-to-last ring to the last.
    EXPECT_EQ(indices[(rings - 2) * n * 6], last);
    EXPECT_EQ(indices[(rings - 2) * n * 6 + 1], last - n);
}

// Every drawn triangle turns the same way: its face normal points at the path.
TEST(PipeGeometry, DrawnTrianglesShareOneWinding)
{
    SplinePath path = alongZ();
    const auto indices = pipeIndices(rings, sides);
    const auto vertices = pipeVertices(path, rings, sides, 2.0f, PipeVariant::Basic, indices);
    for (std::size_t t = 2 * sides; t < indices.size() / 3; ++t) {
        const Vector3 a = xyz(vertices[indices[3 * t]].position);
        const Vector3 b = xyz(vertices[indices[3 * t + 1]].position);
        const Vector3 c = xyz(vertices[indices[3 * t + 2]].position);
        const Vector3 face = math::cross(a - b, c - b);
        const Vector3 centre = (a + b + c) * (1.0f / 3.0f);
        const Vector3 outward = {centre.x - 10.0f, centre.y, 0.0f};
        EXPECT_LT(math::dot(face, outward), 0.0f) << "triangle " << t;
        EXPECT_NEAR(face.z, 0.0f, 1e-3f) << "triangle " << t;
    }
}

// On a curved path every ring is still a circle of the radius around the path point, in the
// plane across the direction of travel.
TEST(PipeGeometry, RingsStayAcrossACurvedPath)
{
    SplinePath path;
    path.addPoint(0.0f, 10, 0, 0);
    path.addPoint(0.3f, 40, 25, 30);
    path.addPoint(0.7f, 20, 60, 90);
    path.addPoint(1.0f, -30, 40, 120);
    path.finalize();
    constexpr std::uint32_t curvedRings = 32, curvedSides = 6;
    const float radius = 1.5f;
    const auto vertices =
        pipeVertices(path, curvedRings, curvedSides, radius, PipeVariant::Basic, pipeIndices(curvedRings, curvedSides));
    for (std::uint32_t k = 0; k < curvedRings; ++k) {
        const Vector3 p = path.evaluate(float(k) * (1.0f / curvedRings));
        const Vector3 ahead = path.evaluate((float(k) + 0.5f) / curvedRings);
        const Vector3 direction = math::normalize(ahead - p);
        for (std::uint32_t j = 0; j < curvedSides; ++j) {
            const Vector3 offset = xyz(vertices[k * curvedSides + j].position) - p;
            EXPECT_NEAR(math::length(offset), radius, 1e-3f) << "ring " << k;
            EXPECT_NEAR(math::dot(offset, direction), 0.0f, 1e-3f) << "ring " << k;
        }
    }
}

// The parameter variant keeps u = k / rings in w and takes it into the normalisation: the
// summed face normal of an inner corner of this thin square pipe is 6 × radius × ring spacing
// long, so x, y, z shrink to that length over sqrt(length² + u²).
TEST(PipeGeometry, ParameterVariantCarriesThePathParameter)
{
    SplinePath path = alongZ();
    const float radius = 0.01f;
    const auto indices = pipeIndices(rings, sides);
    const auto basic = pipeVertices(path, rings, sides, radius, PipeVariant::Basic, indices);
    const auto withParameter = pipeVertices(path, rings, sides, radius, PipeVariant::Parameter, indices);
    const float summed = 6.0f * radius * (100.0f / rings);
    for (std::uint32_t k = 0; k < rings; ++k) {
        const float u = float(k) * (1.0f / rings);
        for (std::uint32_t j = 0; j < sides; ++j) {
            const std::size_t i = k * sides + j;
            EXPECT_EQ(withParameter[i].normal.w, u) << "ring " << k;
            EXPECT_EQ(xyz(withParameter[i].position), xyz(basic[i].position));
            if (k >= 2 && k + 1 < rings) {
                const float scale = summed / std::sqrt(summed * summed + u * u);
                expectNear(xyz(withParameter[i].normal), xyz(basic[i].normal) * scale, 1e-4f,
                           "ring " + std::to_string(k));
            }
        }
    }
    // Ring 0 has u = 0, so its normals are plain unit vectors like the basic pipe's.
    expectNear(xyz(withParameter[0].normal), xyz(basic[0].normal), 1e-6f, "ring 0");
}

TEST(PipeGeometry, TooFewRingsOrSidesGiveNoTriangles)
{
    EXPECT_TRUE(pipeIndices(1, 8).empty());
    EXPECT_TRUE(pipeIndices(0, 8).empty());
    EXPECT_TRUE(pipeIndices(8, 0).empty());
}

TEST(PathLinePoints, StopOneStepShortOfThePathEnd)
{
    SplinePath path = alongZ();
    const auto points = pathLinePoints(path, 4);
    ASSERT_EQ(points.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, 10.0f, 1e-4f);
        EXPECT_NEAR(points[i].y, 0.0f, 1e-4f);
        EXPECT_NEAR(points[i].z, 25.0f * float(i), 1e-3f);
        EXPECT_EQ(points[i].w, 1.0f);
    }
}

}  // namespace
