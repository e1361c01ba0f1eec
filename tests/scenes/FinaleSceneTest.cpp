#include "scenes/FinaleScene.h"
#include "engine/DemoSystem.h"
#include "engine/MeshObject.h"
#include "scene/RandomGenerator.h"
#include "scenes/FinaleLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace vorna;

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::uint32_t knownSeed = 2024;

// Loads just before the finale and restarts the shared generator, so what the finale's load
// takes from it can be counted.
class SeedingScene final : public Scene {
public:
    int load(std::uint32_t w, std::uint32_t h, float a, gfx::Device* d) override
    {
        Scene::load(w, h, a, d);
        RandomGenerator::instance().seed(knownSeed);
        return 0;
    }
    void update(float, float, float) override { }
    void render(float, float, float) override { }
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
        EngineSettings settings;
        settings.width = 160;
        settings.height = 120;
        settings.music = false;
        settings.visible = false;
        ASSERT_EQ(system_->startEngine(settings, readFile(VORNA_PACK_FILE)), 0) << system_->lastError();
    }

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
    EXPECT_EQ(RandomGenerator::instance().next32(), twin.next32());
}

TEST_F(FinaleSceneTest, TerrainCarriesTheFeetOfTheFinaleAndCreditsTrees)
{
    ASSERT_NO_FATAL_FAILURE(start(408.0f));
    MeshObject* terrain = loadPackMesh(*system_->device(), "maastoa3.X");
    ASSERT_NE(terrain, nullptr);
    std::vector<float> positions, extras;
    ASSERT_GT(terrain->readVertices(positions, extras), 161u * 161u);

    // File (x, z, height) of every tree foot: the finale's twelve, then the credits' other
    // fourteen.
    const float feet[][3] = {
        {-1499.0894f, -2183.2378f, -673.2255f}, {-2713.4473f, -2339.9871f, -627.2189f},
        {-5161.9858f, -540.3309f, -679.8258f},  {-5181.0977f, -2374.6750f, -631.7023f},
        {-2495.2559f, -306.7708f, -594.5422f},  {-4954.1411f, -1282.8403f, -654.4685f},
        {-3616.5352f, -3019.6565f, -684.4665f}, {-1560.2090f, -3190.7522f, -610.4291f},
        {-2004.6064f, -1562.8939f, -644.7025f}, {-3154.7825f, -940.2142f, -595.1785f},
        {-4539.4233f, -31.8963f, -600.8719f},   {-3161.6038f, -1593.9447f, -619.2433f},
        {-3190.4768f, -4641.3535f, -646.9586f}, {-4172.8623f, -1388.6177f, -594.7931f},
        {-2580.2869f, 1765.5815f, -280.1553f},  {-4146.5054f, -4113.9966f, -625.2423f},
        {-1873.7615f, 1467.3955f, -272.8830f},  {-4294.7456f, -3141.7061f, -662.7677f},
        {-2377.8721f, -4999.9087f, -622.2084f}, {-819.4111f, -3718.0820f, -571.2617f},
        {-2187.8711f, 374.4399f, -351.5445f},   {-3111.8203f, 3937.6187f, -619.2433f},
        {-2845.0918f, 3848.6338f, -619.2433f},  {-6042.7002f, -859.0933f, -631.7025f},
        {-1749.4668f, -4094.5854f, -631.7653f}, {-2595.2480f, -3451.5708f, -659.8116f},
    };
    for (const auto& foot : feet) {
        // The trunk's foot reaches 20 units below its base, so the ground must lie within that.
        EXPECT_NEAR(groundHeight(positions, foot[0], foot[1]), foot[2], 15.0f)
            << "tree at " << foot[0] << ", " << foot[1];
    }
}

TEST_F(FinaleSceneTest, FromBeat118OnlyTheTitleIsDrawnOnBlack)
{
    ASSERT_NO_FATAL_FAILURE(start(408.0f));
    FinaleScene* finale = nullptr;
    for (std::size_t i = 0; i < system_->sceneManager()->size(); ++i) {
        finale = finale != nullptr ? finale : dynamic_cast<FinaleScene*>(&system_->sceneManager()->scene(i));
    }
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
        finale->update(0, 0, beats[shot]);
        finale->render(0, 0, beats[shot]);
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
