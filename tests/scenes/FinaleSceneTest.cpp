#include "RandomDraws.h"
#include "ShowPack.h"
#include "engine/DemoSystem.h"
#include "engine/MeshObject.h"
#include "engine/PackAssets.h"
#include "scene/RandomGenerator.h"
#include "scenes/FinaleLayout.h"
#include "scenes/FinaleScene.h"
#include "scenes/LandscapeTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace vorna;

namespace {

constexpr std::uint32_t knownSeed = 2024;

// Loads just before the finale and restarts the shared generator, so what the finale's load
// takes from it can be counted.
class SeedingScene final : public Scene {
public:
    LoadResult load(const SceneContext& context) override
    {
        keepLoadArguments(context);
        context.random.seed(knownSeed);
        return {};
    }
    void update(const SceneContext&, float, float, float) override {}
    void render(const SceneContext&, float, float, float) override {}
};

class FinaleSceneTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    // An engine holding only the finale (after the seeding scene), its show starting at `beat`.
    void start(float beat)
    {
        system_ = std::make_unique<DemoSystem>(clock_, beat);
        system_->setSceneFactory([](timeline::SceneId id) -> std::unique_ptr<Scene> {
            if (id == timeline::SceneId::Halo) {
                return std::make_unique<SeedingScene>();
            }
            if (id == timeline::SceneId::Finale) {
                return std::make_unique<FinaleScene>();
            }
            return nullptr;
        });
        ASSERT_EQ(system_->startEngine(test::hiddenEngineSettings(160, 120), test::showPackBytes()), 0)
            << system_->lastError();
    }

    FinaleScene* finaleScene()
    {
        for (std::size_t i = 0; i < system_->sceneManager()->size(); ++i) {
            if (auto* finale = dynamic_cast<FinaleScene*>(&system_->sceneManager()->scene(i))) {
                return finale;
            }
        }
        return nullptr;
    }

    const SceneContext& context() const { return system_->sceneManager()->context(); }

    os::ManualClock clock_;
    std::unique_ptr<DemoSystem> system_;
};

// Where the ground of the terrain mesh lies at file (x, z): the sheet of 161 x 161 vertices it
// starts with, interpolated over the triangle of its cell that holds the point.
float groundHeight(const std::vector<float>& positions, float x, float z)
{
    constexpr int cells = 160;
    constexpr float minX = -10000, maxX = 6000, minZ = -9000, maxZ = 7000;
    const float s = (x - minX) / (maxX - minX) * cells, t = (maxZ - z) / (maxZ - minZ) * cells;
    const int i = static_cast<int>(s), j = static_cast<int>(t);
    const float fs = s - static_cast<float>(i), ft = t - static_cast<float>(j);
    auto y = [&](int ci, int cj) { return positions[static_cast<std::size_t>((cj * (cells + 1) + ci) * 3 + 1)]; };
    // Quads split along the diagonal from (i, j) to (i + 1, j + 1).
    if (fs >= ft) {
        return y(i, j) + fs * (y(i + 1, j) - y(i, j)) + ft * (y(i + 1, j + 1) - y(i + 1, j));
    }
    return y(i, j) + ft * (y(i, j + 1) - y(i, j)) + fs * (y(i + 1, j + 1) - y(i, j + 1));
}

}  // namespace

TEST_F(FinaleSceneTest, LoadTakesItsRandomDrawsInFull)
{
    ASSERT_NO_FATAL_FAILURE(start(408.0f));
    RandomGenerator twin;
    twin.seed(knownSeed);
    // Per draw step: tree angles and timings; per leaf system the particle system's own seed
    // and spread (two per leaf) and the layout (ten per leaf); the far sprites' seed and spread.
    const int draws = 48 + finale::leafSystemCount * (2 + 10) * finale::leavesPerSystem + 2 * 2;
    for (int i = 0; i < draws; ++i) {
        twin.next32();
    }
    RandomGenerator after = system_->randomGenerator();
    EXPECT_EQ(after.next32(), twin.next32());
}

// The count above would not notice the leaf systems laid out in another order, or each system's
// seeds taken after its layout: replay where every system's first leaves hang.
TEST_F(FinaleSceneTest, EachTreesLeavesFollowTheTreesAndTheirSystemsSeeds)
{
    ASSERT_NO_FATAL_FAILURE(start(408.0f));
    FinaleScene* finale = finaleScene();
    ASSERT_NE(finale, nullptr);
    RandomGenerator replay;
    replay.seed(knownSeed);
    test::skipDraws(replay, 48);
    ASSERT_EQ(finale->leaves().size(), static_cast<std::size_t>(finale::leafSystemCount));
    for (int k = 0; k < finale::leafSystemCount; ++k) {
        // System k hangs below tree k's foot: its stored position with y and z exchanged back.
        const math::Vector3 p = finale->trees().positions[static_cast<std::size_t>(k)];
        const std::vector<float>& centres = finale->leaves()[static_cast<std::size_t>(k)].centres;
        test::skipDraws(replay, 2 * finale::leavesPerSystem);
        for (std::size_t j = 0; j < static_cast<std::size_t>(finale::leavesPerSystem); ++j) {
            const float x = p.x + signedDraw(replay) * 350.0f;
            const float y = p.z + signedDraw(replay) * 350.0f;
            const float z = p.y - 1200.0f + signedDraw(replay) * 550.0f;
            test::skipDraws(replay, 7);
            ASSERT_EQ(centres[j * 4], x) << "system " << k << " leaf " << j;
            ASSERT_EQ(centres[j * 4 + 1], y) << "system " << k << " leaf " << j;
            ASSERT_EQ(centres[j * 4 + 2], z) << "system " << k << " leaf " << j;
        }
    }
}

TEST_F(FinaleSceneTest, TerrainCarriesTheFeetOfTheFinaleAndCreditsTrees)
{
    ASSERT_NO_FATAL_FAILURE(start(408.0f));
    MeshObject* terrain = context().assets.mesh("maastoa3.X");
    ASSERT_NE(terrain, nullptr);
    std::vector<float> positions, extras;
    ASSERT_GT(terrain->readVertices(positions, extras), 161u * 161u);

    for (const auto& foot : landscape::treeFeet) {
        // The trunk's foot reaches 20 units below its base, so the ground must lie within that.
        EXPECT_NEAR(groundHeight(positions, foot[0], foot[1]), foot[2], 15.0f)
            << "tree at " << foot[0] << ", " << foot[1];
    }
}

TEST_F(FinaleSceneTest, FromBeat118OnlyTheTitleIsDrawnOnBlack)
{
    ASSERT_NO_FATAL_FAILURE(start(408.0f));
    FinaleScene* finale = finaleScene();
    ASSERT_NE(finale, nullptr);
    gfx::Device& device = *system_->device();
    const gfx::SurfacePtr target = device.createRenderTarget(160, 120, gfx::Format::A8R8G8B8);
    ASSERT_TRUE(target);
    device.setRenderTarget(0, target);

    // Scene time 112 still shows the land around the title; 122 the title alone.
    std::size_t lit[2] = {};
    std::size_t bright[2] = {};
    int titleLeft = 160, titleRight = -1;
    const float beats[] = {408.0f + 112.0f, 408.0f + 122.0f};
    for (int shot = 0; shot < 2; ++shot) {
        finale->update(context(), 0, 0, beats[shot]);
        finale->render(context(), 0, 0, beats[shot]);
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(device.readSurface(*target, rgba));
        for (std::size_t p = 0; p < rgba.size(); p += 4) {
            const int level = std::max({rgba[p], rgba[p + 1], rgba[p + 2]});
            lit[shot] += level > 2 ? 1 : 0;
            bright[shot] += level > 100 ? 1 : 0;
            if (shot == 1 && level > 100) {
                const int x = static_cast<int>(p / 4 % 160);
                titleLeft = std::min(titleLeft, x);
                titleRight = std::max(titleRight, x);
            }
        }
    }
    const std::size_t pixels = 160 * 120;
    EXPECT_GT(lit[0], pixels * 9 / 10) << "sky, land and vignette cover the picture";
    EXPECT_GT(bright[1], pixels / 200) << "the title shows";
    EXPECT_LT(lit[1], pixels / 5) << "nothing but the title";
    // The closing picture is the word itself: wide across the middle, not a far sign to one side.
    EXPECT_GT(titleRight - titleLeft, 160 / 2) << "the title spans " << titleLeft << ".." << titleRight;
    EXPECT_NEAR((titleLeft + titleRight) / 2, 80, 16) << "the title spans " << titleLeft << ".." << titleRight;
}
