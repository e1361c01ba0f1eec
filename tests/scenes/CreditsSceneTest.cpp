#include "RandomDraws.h"
#include "ShowPack.h"
#include "engine/DemoSystem.h"
#include "platform/os/MessageBox.h"
#include "scene/RandomGenerator.h"
#include "scenes/CreditsScene.h"
#include "scenes/SceneFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace vorna;

namespace {

constexpr float pi = 3.1415927f;

math::Vector3 origin(const math::Matrix4& m) { return {m(3, 0), m(3, 1), m(3, 2)}; }
math::Vector3 axis(const math::Matrix4& m, int row) { return {m(row, 0), m(row, 1), m(row, 2)}; }

// Angle of box k's centre about the ring's axis.
float ringAngle(int k, float t)
{
    const math::Vector3 c = origin(credits::boxWorld(k, t));
    return std::atan2(c.y - credits::rockOffset.y, c.x - credits::rockOffset.x);
}

float angleBetween(float from, float to) { return std::remainder(to - from, 2.0f * pi); }

}  // namespace

TEST(CreditsEnvelopeTest, FlickersInHoldsAndBrightensBeforeItEnds)
{
    constexpr float end = 43.0f;
    struct Case {
        float beforeEnd;
        int draws;  // taken from the generator for this frame
        float diffuse;  // checked when no draw decides it
    };
    const Case cases[] = {
        {14.01f, 0, 0.0f},  // not yet up
        {12.0f, 2, 0.0f},  // flickering: random
        {10.3f, 2, 0.0f},  // still flickering 3.7 beats in
        {10.2f, 0, 0.6f},  // holding
        {6.01f, 0, 0.6f},  {5.0f, 0, 0.76f},  // brightening
        {3.0f, 0, 0.9f},  // as bright as it gets
        {0.001f, 0, 0.9f},
    };
    for (const Case& c : cases) {
        RandomGenerator random;
        RandomGenerator expected = random;
        const credits::CreditLight light = credits::creditLight(end - c.beforeEnd, end, random);
        if (c.draws == 2) {
            const float a = 0.4f * (14.0f - c.beforeEnd);
            EXPECT_FLOAT_EQ(light.diffuse, std::min(static_cast<float>(expected.uniform()) * a, 0.6f)) << c.beforeEnd;
            EXPECT_FLOAT_EQ(light.flash, static_cast<float>(expected.uniform())) << c.beforeEnd;
        } else {
            EXPECT_NEAR(light.diffuse, c.diffuse, 1e-5f) << c.beforeEnd;
            EXPECT_EQ(light.flash, 0.0f) << c.beforeEnd;
        }
        EXPECT_EQ(random.next32(), expected.next32()) << "draws at " << c.beforeEnd;
    }
}

TEST(CreditsEnvelopeTest, TheFlickerNeverOutshinesTheHold)
{
    RandomGenerator random;
    float brightest = 0.0f;
    for (float t = 29.0f; t < 32.75f; t += 0.01f) {
        brightest = std::max(brightest, credits::creditLight(t, 43.0f, random).diffuse);
    }
    EXPECT_LE(brightest, 0.6f);
    EXPECT_GT(brightest, 0.5f);
}

TEST(CreditsBoxRingTest, BoxesStandOnARingAroundTheTowerAndRiseByTwentyFivePerBeat)
{
    for (float t : {68.5f, 72.0f, 75.9f}) {
        for (int k = 0; k < CreditsScene::boxCount; ++k) {
            const math::Matrix4 m = credits::boxWorld(k, t);
            const math::Vector3 c = origin(m);
            EXPECT_NEAR(std::hypot(c.x - credits::rockOffset.x, c.y - credits::rockOffset.y), 700.0f, 0.05f) << k;
            EXPECT_NEAR(c.z, credits::rockOffset.z, 0.01f) << k;
            // The box's long axis is the world's vertical.
            const math::Vector3 up = axis(m, 1);
            EXPECT_NEAR(up.z, (t - 68.0f) * 25.0f + 70.0f, 0.01f) << k;
            EXPECT_NEAR(std::hypot(up.x, up.y), 0.0f, 0.01f) << k;
            // Still mirrored through the axis: the width runs back towards the tower.
            const math::Vector3 across = axis(m, 0);
            EXPECT_NEAR(math::length(across), std::fabs((t - 144.0f) * 0.6f + 5.0f), 0.01f) << k;
            EXPECT_LT(across.x * (c.x - credits::rockOffset.x) + across.y * (c.y - credits::rockOffset.y), 0.0f) << k;
        }
    }
}

TEST(CreditsBoxRingTest, NeighboursTurnInOppositeSenses)
{
    for (int k = 0; k < CreditsScene::boxCount; ++k) {
        const float turned = angleBetween(ringAngle(k, 70.0f), ringAngle(k, 72.0f));
        if (k % 2 == 0) {
            EXPECT_GT(turned, 0.1f) << k;
        } else {
            EXPECT_LT(turned, -0.1f) << k;
        }
    }
    // Seventeen places 2 pi / 17 apart, before each box's own turn.
    EXPECT_NEAR(angleBetween(ringAngle(0, 70.0f), ringAngle(2, 70.0f)),
                2 * 0.36959913f + (std::sin(0.7f + 70.0f) - std::sin(70.0f)) * 0.08f, 1e-4f);
}

TEST(CreditsRockTowerTest, GrowsTenRocksPerBeatUpToThreeHundredForty)
{
    struct Case {
        float t;
        int rocks;
    };
    const Case cases[] = {
        {-7.5f, 0},   {-7.0f, 1},    {-6.05f, 10}, {0.0f, 71},   {0.55f, 76},
        {10.0f, 171}, {26.85f, 339}, {26.9f, 340}, {40.0f, 340},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(credits::visibleRocks(c.t), c.rocks) << c.t;
    }
    for (float t = -5.0f; t < 25.0f; t += 0.37f) {
        EXPECT_EQ(credits::visibleRocks(t + 1.0f) - credits::visibleRocks(t), 10) << t;
    }
}

class CreditsSceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        os::setMessageBoxMode(os::MessageBoxMode::Console);
    }
};

TEST_F(CreditsSceneLoadTest, LoadTakesItsDrawsInOrderSoLaterLayoutsStayPut)
{
    // The draws of every load step, in the order the steps run.
    struct Step {
        const char* what;
        int draws;
    };
    const Step steps[] = {
        {"tree angles, 26 trees and 12 spare slots", 38},
        {"ground system: seed and spread per particle", 2 * CreditsScene::groundParticles},
        {"ground system: positions", 3 * CreditsScene::groundParticles},
        {"attractor system: seed and spread", 2 * CreditsScene::attractorParticles},
        {"attractor system: offset, size, phase, speed, radius, height", 8 * CreditsScene::attractorParticles},
        {"tubes: sideways jitter of each point", 2 * 2 * CreditsScene::tubePoints},
        {"cloud system: seed and spread", 2 * CreditsScene::cloudParticles},
        {"cloud system: centre, size, fade, phases, rates, spare", 10 * CreditsScene::cloudParticles},
        {"orbit system: seed and spread", 2 * CreditsScene::orbitParticles},
        {"orbit system: size, fade, phases, rates", 8 * CreditsScene::orbitParticles},
    };

    RandomGenerator before;
    RandomGenerator after;
    os::ManualClock clock;
    DemoSystem system(clock, 40.0f);
    system.setSceneFactory([&](timeline::SceneId id) {
        // Nothing draws between one scene's load and the next scene's creation.
        if (id == timeline::SceneId::Credits) {
            before = system.randomGenerator();
        } else if (id == timeline::SceneId::Greetings) {
            after = system.randomGenerator();
        }
        return createScene(id);
    });
    ASSERT_EQ(system.startEngine(test::hiddenEngineSettings(160, 120), test::showPackBytes()), 0) << system.lastError();
    CreditsScene* scene = nullptr;
    for (std::size_t i = 0; i < system.sceneManager()->size() && scene == nullptr; ++i) {
        scene = dynamic_cast<CreditsScene*>(&system.sceneManager()->scene(i));
    }
    ASSERT_NE(scene, nullptr);

    // The first draws turn the trees; the cloud centres follow every draw before them, each cloud
    // taking ten: its centre, then seven that shape its size and fading this test does not see.
    RandomGenerator reference = before;
    for (std::size_t i = 0; i < scene->treeAngles().size(); ++i) {
        EXPECT_FLOAT_EQ(scene->treeAngles()[i], static_cast<float>(reference.uniformSigned()) * pi) << "tree " << i;
    }
    int drawsBeforeClouds = 0;
    for (int s = 0; s < 6; ++s) {
        drawsBeforeClouds += steps[s].draws;
    }
    reference = before;
    test::skipDraws(reference, drawsBeforeClouds + 2 * CreditsScene::cloudParticles);
    const std::vector<float>& clouds = scene->cloudCentres();
    ASSERT_EQ(clouds.size(), 4u * CreditsScene::cloudParticles);
    for (std::size_t j = 0; j < clouds.size() / 4; ++j) {
        // A column 1200 wide about the rock tower, reaching 12000 above its foot.
        const float x = credits::rockOffset.x + static_cast<float>(reference.uniformSigned()) * 600;
        const float y = credits::rockOffset.y + static_cast<float>(reference.uniformSigned()) * 600;
        const float z = credits::rockOffset.z - static_cast<float>(reference.uniform()) * 12000;
        test::skipDraws(reference, 7);
        ASSERT_FLOAT_EQ(clouds[j * 4], x) << "cloud " << j;
        ASSERT_FLOAT_EQ(clouds[j * 4 + 1], y) << "cloud " << j;
        ASSERT_FLOAT_EQ(clouds[j * 4 + 2], z) << "cloud " << j;
    }

    int total = 0;
    for (const Step& step : steps) {
        total += step.draws;
    }
    for (int i = 0; i < total; ++i) {
        before.next32();
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(before.next32(), after.next32()) << "the load did not take " << total << " draws";
    }

    // The frames of the scene run, and the boxes rise only after beat 68 of the scene.
    system.frame();
    EXPECT_EQ(scene->boxWorlds()[0], math::Matrix4{});
}
