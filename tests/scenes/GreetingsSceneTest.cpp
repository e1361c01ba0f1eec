/*
 * Checks the greetings layouts first as free functions, then as the loaded scene uses them. The
 * main method is replay: a copy of the generator, taken before the code under test runs, yields
 * the same numbers afterwards, so placed values can be computed again and compared. This works
 * only while both sides draw the same amount in the same order; one missing draw shifts everything
 * after it. Other tests check star drift, logo slots and pipe growth at chosen beats, and the last
 * one draws a frame and reads the surfaces back.
 */
#include "SceneFixtures.h"
#include "scenes/GreetingsLayout.h"
#include "scenes/GreetingsScene.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorna;

namespace {

// The lambdas kept in `run` capture the test's vectors and path by reference, so a step must not
// outlive them.
struct LoadStep {
    const char* name;
    std::function<void(RandomGenerator&)> run;
    int draws;
};

// Star i as the layout rule makes it from the next four draws of `replay`: a box 3000 wide and
// deep around the water, drifting up at 10 to 50 units per beat.
void expectNextStar(RandomGenerator& replay, const std::vector<float>& centres, const std::vector<float>& speeds,
                    std::size_t i)
{
    const float x = signedDraw(replay) * 1500.0f;
    const float y = signedDraw(replay) * 1500.0f;
    const float z = -1500.0f * signedDraw(replay);
    // Drawn even when the caller passes no speeds, because each star uses four draws and the
    // replay must stay in step. A unit draw of 0.5 gives -(20 + 10) = -30.
    const float speed = -(unitDraw(replay) * 40.0f + 10.0f);
    // A fatal check in a helper ends only the helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(centres[i * 4], x) << "star " << i;
    ASSERT_EQ(centres[i * 4 + 1], y) << "star " << i;
    ASSERT_EQ(centres[i * 4 + 2], z) << "star " << i;
    ASSERT_EQ(centres[i * 4 + 3], 1.0f) << "star " << i;
    if (!speeds.empty()) {
        ASSERT_EQ(speeds[i], speed) << "star " << i;
    }
}

}  // namespace

TEST(GreetingsLayout, EachLoadStepTakesItsNumberOfDraws)
{
    std::vector<float> centres, speeds;
    SplinePath path;
    const LoadStep steps[] = {
        {"one pipe path", [&](RandomGenerator& r) { greetings::layPipePath(path, 3, r); }, 300},
        {"stars", [&](RandomGenerator& r) { greetings::scatterStars(centres, speeds, r); }, 4 * 2048},
        {"clouds", [&](RandomGenerator& r) { greetings::scatterClouds(centres, r); }, 3 * 8192},
    };
    RandomGenerator random;
    random.next32();
    for (const LoadStep& step : steps) {
        // The steps share one generator, so each count starts from a copy made just before its
        // step.
        const RandomGenerator before = random;
        step.run(random);
        EXPECT_EQ(test::drawsBetween(before, random), step.draws) << step.name;
    }
}

// The counts above would not notice two draws swapped or one scaled by the wrong factor: replay
// each layout from a twin of its generator and compare every value it placed.
TEST(GreetingsLayout, LayoutsTakeTheirDrawsInOrder)
{
    RandomGenerator random;
    random.seed(31);
    RandomGenerator replay = random;

    SplinePath path;
    greetings::layPipePath(path, 3, random);
    ASSERT_EQ(path.keys().size(), 101u);
    EXPECT_EQ(path.keys()[0].value, (math::Vector3{0, 0, 0}));
    for (std::size_t i = 0; i < 100; ++i) {
        // Pipe 3 keeps its points 3 x 350 + 600 below the water, give or take 400.
        const float x = signedDraw(replay) * 2500.0f;
        const float y = signedDraw(replay) * 2500.0f;
        const float z = -(signedDraw(replay) * 400.0f + 1650.0f);
        // Key 0 is the fixed start point, so drawn point i sits in key i + 1, and its time runs
        // from 0 to 0.99.
        const Key& key = path.keys()[i + 1];
        ASSERT_FLOAT_EQ(key.time, static_cast<float>(i) * 0.01f) << "point " << i;
        ASSERT_EQ(key.value.x, x) << "point " << i;
        ASSERT_EQ(key.value.y, y) << "point " << i;
        // Near 1650 neighbouring floats lie about 0.00012 apart, so the tolerance allows a few
        // roundings in the sum.
        ASSERT_NEAR(key.value.z, z, 1e-3f) << "point " << i;
    }

    std::vector<float> centres, speeds;
    // Continues on the same generator, so the comparison also relies on the path having used
    // exactly 100 x 3 draws.
    greetings::scatterStars(centres, speeds, random);
    ASSERT_EQ(speeds.size(), std::size_t{greetings::starCount});
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(expectNextStar(replay, centres, speeds, i));
    }

    std::vector<float> clouds;
    greetings::scatterClouds(clouds, random);
    ASSERT_EQ(clouds.size(), std::size_t{greetings::cloudCount} * 4);
    for (std::size_t i = 0; i < clouds.size() / 4; ++i) {
        const float x = signedDraw(replay) * 4500.0f;
        const float y = signedDraw(replay) * 4500.0f;
        const float z = -(unitDraw(replay) * 1500.0f + 350.0f);
        ASSERT_EQ(clouds[i * 4], x) << "cloud " << i;
        ASSERT_EQ(clouds[i * 4 + 1], y) << "cloud " << i;
        ASSERT_EQ(clouds[i * 4 + 2], z) << "cloud " << i;
    }
    // Catches extra draws taken after the last cloud, which the comparisons above cannot see.
    EXPECT_EQ(random.next32(), replay.next32());
}

TEST(GreetingsLayout, CloudsHangAboveTheWaterAndStarsStartAroundIt)
{
    RandomGenerator random;
    std::vector<float> clouds, stars, speeds;
    greetings::scatterClouds(clouds, random);
    greetings::scatterStars(stars, speeds, random);
    for (std::size_t i = 0; i < clouds.size(); i += 4) {
        // Up is negative z. The strict bounds also rule out a draw that lands exactly on 0 or 1.
        EXPECT_LT(clouds[i + 2], -350.0f);
        EXPECT_GT(clouds[i + 2], -1850.0f);
    }
    for (float speed : speeds) {
        EXPECT_LT(speed, -10.0f);
        EXPECT_GT(speed, -50.0f);
    }
}

TEST(GreetingsLayout, StarsWrapOnceWhenTheyPassTheCeiling)
{
    struct Case {
        float z, speed, deltaBeats, expected;
    };
    // In the third case -3000 - 50 x 120 = -9000, and a single wrap of 4000 leaves -5000, still
    // past the ceiling.
    const Case cases[] = {
        {-100.0f, -20.0f, 1.0f, -120.0f},  // drifting up
        {-3990.0f, -20.0f, 1.0f, -10.0f},  // just past the ceiling: 4000 lower
        {-3000.0f, -50.0f, 120.0f, -5000.0f},  // a long frame still wraps only once
        {-4000.0f, -10.0f, 0.0f, -4000.0f},  // at the ceiling is not past it
    };
    for (const Case& c : cases) {
        std::vector<float> centres{0.0f, 0.0f, c.z, 1.0f};
        greetings::driftStars(centres, {c.speed}, c.deltaBeats);
        EXPECT_FLOAT_EQ(centres[2], c.expected) << "from " << c.z;
    }
}

TEST(GreetingsLayout, LogosShowInOverlappingEightBeatSlots)
{
    for (float t = 0.0f; t < 80.0f; t += 0.05f) {
        int shown = 0;
        for (int i = 0; i < greetings::logoCount; ++i) {
            // Starts lie 4 beats apart and slots last 8, so neighbours overlap by 4. The end is
            // exclusive: at beat 40 logo 0 goes as logo 2 comes, which keeps the count at two.
            const float start = 32.0f + 4.0f * static_cast<float>(i);
            const bool inSlot = t >= start && t < start + 8.0f;
            const std::optional<float> phase = greetings::logoPhase(i, t);
            EXPECT_EQ(phase.has_value(), inSlot) << "logo " << i << " at " << t;
            shown += phase ? 1 : 0;
        }
        EXPECT_LE(shown, 2) << "at " << t;
    }
    EXPECT_FALSE(greetings::logoPhase(0, 31.99f));
    EXPECT_FLOAT_EQ(*greetings::logoPhase(0, 32.0f), 0.0f);
    // Logo 6 starts at 32 + 4 x 6 = 56, so beat 60 is 4 of its 8 beats in.
    EXPECT_FLOAT_EQ(*greetings::logoPhase(6, 60.0f), 0.5f);
    EXPECT_FALSE(greetings::logoPhase(6, 68.0f));
}

TEST(GreetingsLayout, PipesGrowFromBeatTwoToBeatNinetyFour)
{
    EXPECT_FLOAT_EQ(greetings::pipeReveal(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(greetings::pipeReveal(2.0f), 0.0f);
    // Halfway through the span: (48 - 2) / (94 - 2) = 0.5.
    EXPECT_NEAR(greetings::pipeReveal(48.0f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(greetings::pipeReveal(94.0f), 1.0f);
    EXPECT_FLOAT_EQ(greetings::pipeReveal(200.0f), 1.0f);
}

using GreetingsSceneTest = test::DrawnSceneFixture;

TEST_F(GreetingsSceneTest, LoadDrawsPipesParticlesAndLayoutsInOrder)
{
    const RandomGenerator before = random();
    GreetingsScene scene;
    const LoadResult loaded = scene.load(context());
    ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
    // Pipe paths, then two per particle for each system's own seeds besides the
    // layouts.
    const int expected = 8 * 300 + 2 * 2048 + 4 * 2048 + 2 * 8192 + 3 * 8192;
    EXPECT_EQ(test::drawsBetween(before, random()), expected);
}

// The scene's own order: the eight pipe paths, then the star system's seeds, then the stars.
TEST_F(GreetingsSceneTest, StarsFollowThePipePathsAndTheirSystemsSeeds)
{
    RandomGenerator replay = random();
    GreetingsScene scene;
    ASSERT_TRUE(scene.load(context()).ok());
    // Passes over 2400 path draws and 4096 seed draws, 6496 in all, to reach the first star's x.
    test::skipDraws(replay, 8 * 300 + 2 * 2048);
    const std::vector<float>& centres = scene.starCentres();
    ASSERT_EQ(centres.size(), std::size_t{greetings::starCount} * 4);
    for (std::size_t i = 0; i < centres.size() / 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(expectNextStar(replay, centres, {}, i));
    }
}

TEST_F(GreetingsSceneTest, MirrorIsDrawnIntoItsOwnTargetAndTheFrameTargetComesBack)
{
    GreetingsScene scene;
    const LoadResult loaded = scene.load(context());
    ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
    scene.setSchedule(204.0f, 276.0f);
    // At local beat 46 logo 2 (40 to 48) and logo 3 (44 to 52) are both in their slots, and the
    // pipes are 44 / 92 grown.
    const float beat = 204.0f + 46.0f;  // logos and pipes in view, the camera low over the water
    ASSERT_TRUE(scene.isActive(beat));

    drawFrame(scene, beat);

    // Both colour and depth must be put back after the mirror pass, or later drawing would land in
    // the wrong surfaces.
    EXPECT_EQ(device->getRenderTarget(0), frameTarget);
    EXPECT_EQ(device->getDepthStencilSurface(), frameDepth);
    EXPECT_GT(litPixels(*scene.mirror().surface()), 100u);
    EXPECT_GT(litPixels(*frameTarget), 1000u);
}
