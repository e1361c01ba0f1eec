/*
 * Checks how the halo scene is built and how it moves over its 32 beats. The load tests count its
 * random draws and replay part of them from a copy of the generator taken before loading. The
 * timing tests load the scene, update it at a beat counted from the window start, and then read
 * back its view or the drawn range of its tubes and rays. The ring test needs no scene, since the
 * ring matrices come from a free function.
 */
#include "SceneFixtures.h"
#include "scenes/HaloScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;

namespace {

constexpr float windowStart = 376.0f;

class HaloSceneTest : public test::LoadedSceneFixture {
protected:
    void loadScene()
    {
        const LoadResult loaded = scene.load(context());
        ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
        scene.setSchedule(windowStart, 408.0f);
    }
    // Takes beats from the start of the window, while the scene itself is given show time: 16
    // becomes 392.
    void updateAt(float t) { scene.update(context(), 0.0f, 0.0f, windowStart + t); }

    HaloScene scene;
};

// Compares entry by entry and returns the largest gap, so one tolerance bounds the whole matrix.
float largestDifference(const math::Matrix4& a, const math::Matrix4& b)
{
    float d = 0.0f;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            d = std::max(d, std::fabs(a(r, c) - b(r, c)));
        }
    }
    return d;
}

}  // namespace

TEST_F(HaloSceneTest, LoadTakesItsDrawsFromTheSharedGenerator)
{
    struct Step {
        const char* what;
        std::uint64_t draws;
    };
    // That is 12 x 91 = 1092 and 32 x 304 = 9728, together 10820.
    const Step steps[] = {
        {"12 bundle curves: a colour, then 30 points of three", 12 * (1 + 30 * 3)},
        {"32 rays: angle, direction, then 100 steps of three", 32 * (4 + 100 * 3)},
    };
    std::uint64_t expected = 0;
    for (const Step& step : steps) {
        expected += step.draws;
    }
    // The search limit lies 64 past the expected count, so a load that draws slightly too much
    // still reports its real number.
    EXPECT_EQ(loadCountingDraws(scene, expected + 64), expected);
}

// The draw count alone would not notice a swapped or mistyped draw: replay the bundle's colours
// and the guide curve's points from a copy of the generator.
TEST_F(HaloSceneTest, BundleTakesItsDrawsInOrder)
{
    RandomGenerator replay = random();
    loadScene();
    auto draw = [&replay] { return static_cast<float>(replay.uniformSigned()); };
    for (int i = 0; i < HaloScene::bundleSize; ++i) {
        const float green = (static_cast<float>(replay.uniform()) * 115.0f + 100.0f) / 255.0f;
        EXPECT_EQ(scene.bundleColour(i).y, green) << "curve " << i;
        for (int j = 0; j < 30; ++j) {
            math::Vector3 offset;
            // Separate statements fix the order x, y, z; as function arguments the draws could be
            // evaluated in any order.
            offset.x = draw();
            offset.y = draw();
            offset.z = draw();
            // Only curve 0 is compared, but the points of the other curves must still be drawn to
            // reach the next curve's colour.
            if (i == 0) {
                // The guide's keys: the shared start point, then one per draw triple.
                EXPECT_EQ(scene.guide().keys()[static_cast<std::size_t>(j) + 1].value, offset * 200.0f)
                    << "point " << j;
            }
        }
    }
}

TEST_F(HaloSceneTest, TubesAreShadesOfOneWarmColour)
{
    loadScene();
    for (int i = 0; i < HaloScene::bundleSize; ++i) {
        const math::Vector4 c = scene.bundleColour(i);
        EXPECT_FLOAT_EQ(c.x, 254.0f / 255.0f);
        EXPECT_GE(c.y, 100.0f / 255.0f);
        EXPECT_LE(c.y, 215.0f / 255.0f);
        EXPECT_EQ(c.z, 0.0f);
    }
}

TEST_F(HaloSceneTest, ViewRidesTheGuideCurveFromBeatSixteen)
{
    loadScene();
    updateAt(15.9f);
    const math::Matrix4 flown = scene.view(15.9f);
    EXPECT_EQ(flown, scene.camera().viewMatrix());

    updateAt(16.0f);
    SplinePath& guide = scene.guide();
    // The curve parameter is 16 x 0.015625 + 0.25 = 0.5, and the view looks 0.035 further along.
    const math::Matrix4 riding = math::lookAtLH(guide.evaluate(0.5f), guide.evaluate(0.535f), guide.sideVector(0.5f));
    EXPECT_LT(largestDifference(scene.view(16.0f), riding), 1e-3f);
    EXPECT_GT(largestDifference(scene.view(16.0f), scene.camera().viewMatrix()), 0.1f) << "the view did not switch";

    // The ride goes on along the guide: the eye sits on the curve.
    updateAt(24.0f);
    const math::Vector3 eye = guide.evaluate(24.0f * 0.015625f + 0.25f);
    // A view matrix maps its own eye to the origin, so the length left over is the eye's distance
    // from the curve.
    const math::Vector3 seen = math::transformCoord(eye, scene.view(24.0f));
    EXPECT_LT(math::length(seen), 1e-2f);
}

TEST(HaloRings, ThreeFlatBandsWideningOutwardsEachTurningAboutItsOwnAxis)
{
    struct Case {
        int ring;
        math::Vector3 size;
    };
    const Case cases[] = {{0, {500, 50, 500}}, {1, {600, 75, 600}}, {2, {700, 100, 700}}};
    for (float t : {0.0f, 11.0f, 31.5f}) {
        for (const Case& c : cases) {
            const math::Matrix4 w = halo::ringWorld(c.ring, t);
            // Scaling first, then a pure rotation: each row's length is that axis' size.
            const float sizes[3] = {c.size.x, c.size.y, c.size.z};
            for (int r = 0; r < 3; ++r) {
                EXPECT_NEAR(math::length(math::Vector3{w(r, 0), w(r, 1), w(r, 2)}), sizes[r], 1e-3f)
                    << "ring " << c.ring << " axis " << r << " t " << t;
            }
            // The ring's own turning axis stays put.
            EXPECT_NEAR(w(c.ring, c.ring), sizes[c.ring], 1e-3f) << "ring " << c.ring << " t " << t;
        }
    }
}

TEST_F(HaloSceneTest, TubesRunAheadOfTheRays)
{
    loadScene();
    struct Case {
        float t;
        int tubeSegments;
        int raySegments;
    };
    // 1024 rings and 512 points: at most 1022 and 510 segments are drawn.
    const Case cases[] = {{0.0f, 30, 0}, {16.0f, 542, 255}, {31.04f, 1022, 495}, {32.0f, 1022, 510}};
    for (const Case& c : cases) {
        updateAt(c.t);
        for (int k : {0, HaloScene::tubeCount - 1}) {
            EXPECT_EQ(scene.tube(k).rangeCount(), c.tubeSegments) << "t " << c.t;
        }
        for (int i : {0, HaloScene::rayCount - 1}) {
            EXPECT_EQ(scene.ray(i).rangeCount(), c.raySegments) << "t " << c.t;
        }
    }
}
