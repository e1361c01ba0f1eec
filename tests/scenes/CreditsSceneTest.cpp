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

}  // namespace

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
