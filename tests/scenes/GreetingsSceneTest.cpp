#include "scenes/GreetingsScene.h"
#include "DrawnSceneFixture.h"
#include "scenes/GreetingsLayout.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorna;

namespace {

struct LoadStep {
    const char* name;
    std::function<void(RandomGenerator&)> run;
    int draws;
};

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
        const RandomGenerator before = random;
        step.run(random);
        EXPECT_EQ(drawsBetween(before, random), step.draws) << step.name;
    }
}

TEST(GreetingsLayout, CloudsHangAboveTheWaterAndStarsStartAroundIt)
{
    RandomGenerator random;
    std::vector<float> clouds, stars, speeds;
    greetings::scatterClouds(clouds, random);
    greetings::scatterStars(stars, speeds, random);
    for (std::size_t i = 0; i < clouds.size(); i += 4) {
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
    EXPECT_FLOAT_EQ(*greetings::logoPhase(6, 60.0f), 0.5f);
    EXPECT_FALSE(greetings::logoPhase(6, 68.0f));
}

TEST(GreetingsLayout, PipesGrowFromBeatTwoToBeatNinetyFour)
{
    EXPECT_FLOAT_EQ(greetings::pipeReveal(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(greetings::pipeReveal(2.0f), 0.0f);
    EXPECT_NEAR(greetings::pipeReveal(48.0f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(greetings::pipeReveal(94.0f), 1.0f);
    EXPECT_FLOAT_EQ(greetings::pipeReveal(200.0f), 1.0f);
}

using GreetingsSceneTest = DrawnSceneFixture;

TEST_F(GreetingsSceneTest, LoadDrawsPipesParticlesAndLayoutsInOrder)
{
    const RandomGenerator before = RandomGenerator::instance();
    GreetingsScene scene;
    const LoadResult loaded = scene.load(160, 120, 4.0f / 3.0f, device.get());
    ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
    // Pipe paths, then two per particle for each system's own seeds besides the
    // layouts.
    const int expected = 8 * 300 + 2 * 2048 + 4 * 2048 + 2 * 8192 + 3 * 8192;
    EXPECT_EQ(drawsBetween(before, RandomGenerator::instance()), expected);
}

TEST_F(GreetingsSceneTest, MirrorIsDrawnIntoItsOwnTargetAndTheFrameTargetComesBack)
{
    GreetingsScene scene;
    const LoadResult loaded = scene.load(160, 120, 4.0f / 3.0f, device.get());
    ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
    scene.setSchedule(204.0f, 276.0f);
    const float beat = 204.0f + 46.0f;  // logos and pipes in view, the camera low over the water
    ASSERT_TRUE(scene.isActive(beat));

    device->setRenderTarget(0, frameTarget);
    device->setDepthStencilSurface(frameDepth);
    device->beginScene();
    scene.update(0.02f, 0.04f, beat);
    scene.render(0.02f, 0.04f, beat);
    device->endScene();

    EXPECT_EQ(device->getRenderTarget(0), frameTarget);
    EXPECT_EQ(device->getDepthStencilSurface(), frameDepth);
    EXPECT_GT(litPixels(*scene.mirror().surface()), 100u);
    EXPECT_GT(litPixels(*frameTarget), 1000u);
}
