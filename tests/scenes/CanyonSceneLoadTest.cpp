#include "SceneFixtures.h"
#include "scene/RandomGenerator.h"
#include "scenes/CanyonScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorna;

namespace {

class CanyonSceneLoad : public test::LoadedSceneFixture {};

}  // namespace

// Every later scene's layout depends on how many numbers this load takes from the shared generator, so the
// count is part of the scene's contract.
TEST_F(CanyonSceneLoad, TakesItsFixedNumberOfRandomDrawsAndDrawsUnderWater)
{
    struct Step {
        const char* what;
        int draws;
    };
    const Step steps[] = {
        {"plankton seeds and spreads (particle system)", 2 * canyon::planktonCount},
        {"plankton homes and speeds", 6 * canyon::planktonCount},
    };
    RandomGenerator expected = random();
    for (const Step& step : steps) {
        for (int i = 0; i < step.draws; ++i) {
            expected.next32();
        }
    }

    CanyonScene scene;
    const LoadResult loaded = scene.load(context());
    ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
    EXPECT_EQ(random().next32(), expected.next32());

    scene.setSchedule(320.0f, 376.0f);
    ASSERT_TRUE(scene.isActive(340.0f));
    scene.update(context(), 0.0f, 0.0f, 340.0f);
    scene.render(context(), 0.0f, 0.0f, 340.0f);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->readBackBuffer(rgba));
    double red = 0.0, blue = 0.0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        red += rgba[i];
        blue += rgba[i + 2];
    }
    const double pixels = static_cast<double>(rgba.size() / 4);
    EXPECT_GT(blue / pixels, 40.0);
    EXPECT_GT(blue, 1.2 * red);

    // Plankton stays inside the wrapped box along x and y.
    const std::vector<float>& centres = scene.planktonCentres();
    for (std::size_t i = 0; i < centres.size(); i += 4) {
        EXPECT_LE(centres[i], 0.0f);
        EXPECT_GE(centres[i + 1], 0.0f);
        EXPECT_LE(centres[i + 1], 1500.0f);
    }
}

// The count above would not notice the homes drawn before the particle system's own seeds, or two
// draws of a home swapped: replay the homes, where the load leaves the centres, from a twin.
TEST_F(CanyonSceneLoad, PlanktonStartsAtHomesDrawnAfterItsSystemsSeeds)
{
    RandomGenerator replay = random();
    CanyonScene scene;
    ASSERT_TRUE(scene.load(context()).ok());
    test::skipDraws(replay, 2 * canyon::planktonCount);
    const std::vector<float>& centres = scene.planktonCentres();
    ASSERT_EQ(centres.size(), 4u * canyon::planktonCount);
    for (std::size_t i = 0; i < centres.size() / 4; ++i) {
        // x across the whole canyon, y up to 1200 above its floor, z 500 either side; then three
        // speeds this test does not see.
        const float x = static_cast<float>(replay.uniformSigned()) * 3500.0f;
        const float y = static_cast<float>(replay.uniform()) * 1200.0f;
        const float z = static_cast<float>(replay.uniformSigned()) * 500.0f;
        test::skipDraws(replay, 3);
        ASSERT_EQ(centres[i * 4], x) << "particle " << i;
        ASSERT_EQ(centres[i * 4 + 1], y) << "particle " << i;
        ASSERT_EQ(centres[i * 4 + 2], z) << "particle " << i;
    }
}
