/*
 * Checks the cave scene from its layout functions up to a drawn frame. The layout tests count
 * random draws and replay them from a twin generator, because the placed values depend on both the
 * number and the order of draws. The camera test walks the path in small steps and tells intended
 * cuts from unwanted jumps. The fixture tests load the whole scene, total its draws, and check
 * that drawing the mirror leaves the frame's own targets bound afterwards.
 */
#include "SceneFixtures.h"
#include "scenes/CaveLayout.h"
#include "scenes/CaveScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vorna;

namespace {

float distance(math::Vector3 a, math::Vector3 b) { return math::length(a - b); }

}  // namespace

TEST(CaveLayout, EachLoadStepTakesItsNumberOfDraws)
{
    struct LoadStep {
        const char* name;
        std::function<void(RandomGenerator&)> run;
        int draws;
    };
    // The lambdas write into these by reference, so after the loop colour holds what the pipe step
    // chose.
    std::vector<float> homes, velocities;
    SplinePath path;
    math::Vector4 colour;
    const LoadStep steps[] = {
        {"dust", [&](RandomGenerator& r) { cave::scatterDust(homes, velocities, r); }, 5 * 2048},
        // One for the colour; 96 points with nine draws and the first four with six.
        {"one pipe", [&](RandomGenerator& r) { cave::layPipePath(path, colour, 5, r); }, 1 + 96 * 9 + 4 * 6},
    };
    RandomGenerator random;
    for (const LoadStep& step : steps) {
        // The copy keeps the state from before the step, so each step is counted alone although
        // both run on one generator.
        const RandomGenerator before = random;
        step.run(random);
        EXPECT_EQ(test::drawsBetween(before, random), step.draws) << step.name;
    }
    EXPECT_FLOAT_EQ(colour.x, 254.0f / 255.0f);
    // This part is (115 u + 100) / 255 with u between 0 and 1, hence the bounds 100 and 215.
    EXPECT_GE(colour.y, 100.0f / 255.0f);
    EXPECT_LE(colour.y, 215.0f / 255.0f);
}

// The counts above would not notice two draws swapped: replay both layouts from a twin of their
// generator and compare every value they placed.
TEST(CaveLayout, LayoutsTakeTheirDrawsInOrder)
{
    RandomGenerator random;
    random.seed(12);
    RandomGenerator replay = random;

    std::vector<float> homes, velocities;
    cave::scatterDust(homes, velocities, random);
    ASSERT_EQ(homes.size(), 4u * 2048u);
    ASSERT_EQ(velocities.size(), homes.size());
    for (std::size_t i = 0; i < homes.size() / 4; ++i) {
        // The comparisons below are exact, so the replay needs the same float arithmetic as the
        // layout as well as the same draws, down to the negative factor on z.
        const float x = signedDraw(replay) * 35.0f;
        const float y = signedDraw(replay) * 35.0f;
        const float z = -35.0f * signedDraw(replay);
        // The velocity takes its two draws crosswise: the first drives y, the second x.
        const float a = signedDraw(replay);
        const float b = signedDraw(replay);
        ASSERT_EQ(homes[i * 4], x) << "mote " << i;
        ASSERT_EQ(homes[i * 4 + 1], y) << "mote " << i;
        ASSERT_EQ(homes[i * 4 + 2], z) << "mote " << i;
        ASSERT_EQ(homes[i * 4 + 3], 1.0f) << "mote " << i;
        ASSERT_EQ(velocities[i * 4], 4.0f * b) << "mote " << i;
        ASSERT_EQ(velocities[i * 4 + 1], 4.0f * a) << "mote " << i;
        ASSERT_EQ(velocities[i * 4 + 2], 0.0f) << "mote " << i;
    }

    constexpr int pipe = 5;
    SplinePath path;
    math::Vector4 colour;
    cave::layPipePath(path, colour, pipe, random);
    // The colour takes its draw before any point does, so it has to be replayed first.
    EXPECT_EQ(colour.y, (unitDraw(replay) * 115.0f + 100.0f) / 255.0f);
    ASSERT_EQ(path.keys().size(), 100u);
    // The last three draws of a point scatter it; with the 3 or 6 skipped before them they make up
    // the 6 or 9 draws per point counted in the test above.
    for (std::size_t i = 0; i < 100; ++i) {
        // Points past the fourth pass over three draws more than the first four.
        test::skipDraws(replay, i >= 4 ? 6 : 3);
        const float u = static_cast<float>(i) * 0.01f;
        // The pipe winds through one and a half turns as u goes from 0 to 1, and its number shifts
        // the start by that many radians: pipe 5 starts at angle 5.
        const float angle = 3.0f * 3.14159265f * u + pipe;
        const float x = std::cos(angle) * 35.0f + signedDraw(replay) * 22.0f;
        const float y = std::sin(angle) * 35.0f + signedDraw(replay) * 22.0f;
        const float z = -2.0f * std::cos(14.0f * 3.14159265f * u) - 10.0f * u + signedDraw(replay) * 22.0f + 500.0f;
        const Key& key = path.keys()[i];
        ASSERT_FLOAT_EQ(key.time, u) << "point " << i;
        ASSERT_NEAR(key.value.x, x, 1e-3f) << "point " << i;
        ASSERT_NEAR(key.value.y, y, 1e-3f) << "point " << i;
        ASSERT_NEAR(key.value.z, z, 1e-3f) << "point " << i;
    }
    // Agreement here shows that nothing more was drawn after the last point.
    EXPECT_EQ(random.next32(), replay.next32());
}

TEST(CaveLayout, CameraCutsAtItsFiveBeatsAndGlidesElsewhere)
{
    CameraPath camera;
    buildCameraPath(camera, cave::cameraKeys());
    // (cut, position right after it)
    const std::pair<float, math::Vector3> cuts[] = {
        {12.0f, {40, 2, 10}}, {15.0f, {35, 5, 35}}, {28.0f, {21, -22, 45}}, {39.0f, {20, -4, 17}}, {40.0f, {10, 2, 25}},
    };
    std::size_t next = 0;
    camera.evaluate(0.0f);
    math::Vector3 previous = camera.position();
    for (int step = 1; step <= 4400; ++step) {
        const float t = static_cast<float>(step) * 0.01f;
        camera.evaluate(t);
        const math::Vector3 now = camera.position();
        // Computed times need not equal a cut time bit for bit, so the step within half a step
        // width of it counts as the cut. The previous position then lies just before the cut, and
        // the distance spans it.
        const bool cut = next < std::size(cuts) && std::fabs(t - cuts[next].first) < 0.005f;
        if (cut) {
            EXPECT_GT(distance(now, previous), 5.0f) << "no cut at " << t;
            EXPECT_LT(distance(now, cuts[next].second), 1e-3f) << "cut at " << t;
            ++next;
        } else {
            // Cuts must exceed 5 units and glides stay under 1, so a move between the two fails
            // either way.
            EXPECT_LT(distance(now, previous), 1.0f) << "jump at " << t;
        }
        previous = now;
    }
    EXPECT_EQ(next, std::size(cuts));
}

TEST(CaveLayout, DustFadesInOverEightBeats)
{
    // The fourth component follows t / 8 at these beats: 4 / 8 = 0.5.
    EXPECT_FLOAT_EQ(cave::dustColour(0.0f).w, 0.0f);
    EXPECT_FLOAT_EQ(cave::dustColour(4.0f).w, 0.5f);
    EXPECT_FLOAT_EQ(cave::dustColour(8.0f).w, 1.0f);
    EXPECT_FLOAT_EQ(cave::dustColour(30.0f).y, 211.0f / 255.0f);
}

using CaveSceneTest = test::DrawnSceneFixture;

TEST_F(CaveSceneTest, LoadDrawsDustAndPipesInOrder)
{
    // Copied before the load so the draws can be totalled afterwards: 889 is one pipe, 1 + 96 * 9
    // + 4 * 6, and the sum is 4096 + 10240 + 7112 = 21448.
    const RandomGenerator before = random();
    CaveScene scene;
    const LoadResult loaded = scene.load(context());
    ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
    // The dust system's own seeds, the dust layout, then eight pipes.
    EXPECT_EQ(test::drawsBetween(before, random()), 2 * 2048 + 5 * 2048 + 8 * 889);
}

TEST_F(CaveSceneTest, MirrorIsDrawnIntoItsOwnTargetAndTheFrameTargetComesBack)
{
    CaveScene scene;
    const LoadResult loaded = scene.load(context());
    ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
    // The window lasts 44 beats, the same span the camera test walks through.
    scene.setSchedule(276.0f, 320.0f);
    const float beat = 276.0f + 20.0f;  // statue risen, creatures and frame in view
    ASSERT_TRUE(scene.isActive(beat));

    drawFrame(scene, beat);

    // Colour target and depth surface must both be put back, or whatever is drawn after the mirror
    // would land in the wrong surface.
    EXPECT_EQ(device->getRenderTarget(0), frameTarget);
    EXPECT_EQ(device->getDepthStencilSurface(), frameDepth);
    // The mirror is counted separately, since a well-lit frame alone would not reveal a mirror
    // that stayed black.
    EXPECT_GT(litPixels(*scene.mirror().surface()), 100u);
    EXPECT_GT(litPixels(*frameTarget), 1000u);
}
