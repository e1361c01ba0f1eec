/*
 * Checks that particle quads cut down to the visible part of their sprite give the same picture as
 * full quads. Each test packs a generated blob sprite with the real particle effect, then builds
 * two systems from the same random state, one that fits its quads to the sprite and one that does
 * not. Both are drawn with the same inputs onto a freshly cleared target and compared channel by
 * channel.
 */
#include "HiddenDevice.h"
#include "SceneWorld.h"
#include "TestPack.h"
#include "drawables/particles/ParticleSystem.h"
#include "engine/PackAssets.h"
#include "pack/ResourcePack.h"
#include "platform/image/PngWriter.h"
#include "scene/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace vorna;

namespace {

constexpr std::uint32_t screen = 64;
constexpr std::uint32_t sprite = 32;

// Binary mode keeps the bytes unchanged, which the PNG needs. A file that cannot be opened gives
// an empty string, which SetUp checks for after reading the effect.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A white blob in the middle fifth of a transparent square, with a soft rim as drawn sprites have.
std::string blobPng()
{
    // Every texel starts as opaque white and the loop changes only alpha, so filtering across the
    // rim mixes white with white and cannot darken it.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(sprite) * sprite * 4, 255);
    for (std::uint32_t y = 0; y < sprite; ++y) {
        for (std::uint32_t x = 0; x < sprite; ++x) {
            // The half-pixel offset measures from texel centres, which keeps the blob symmetric.
            // Along the middle row, alpha is nonzero for x from 9 to 22, 14 of the 32 texels.
            const double r = std::hypot(x + 0.5 - sprite / 2.0, y + 0.5 - sprite / 2.0);
            rgba[(y * sprite + x) * 4 + 3] = static_cast<std::uint8_t>(r < 5.0 ? 255 : r < 7.0 ? 90 : 0);
        }
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "vorna-fitted-quads-blob.png";
    std::string error;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a string.
    EXPECT_TRUE(image::writePng(path, sprite, sprite, rgba.data(), error)) << error;
    std::string bytes = fileText(path);
    std::filesystem::remove(path);
    return bytes;
}

// The show's own particle techniques drawing a sprite that fills a fraction of its square.
class FittedQuadsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        std::string error;
        device = test::createHiddenDevice(screen, screen, error);
        ASSERT_NE(device, nullptr) << error;
        const std::string effect =
            fileText(std::filesystem::path(VORNA_SOURCE_DIR) / "content" / "effects" / "particle_fx.cpp");
        ASSERT_FALSE(effect.empty());
        pack.load(makeTestPack({{"particle_fx.cpp", effect}, {"blob.png", blobPng()}}));
        world = std::make_unique<test::SceneWorld>(*device, pack, screen, screen);
        effects = std::make_unique<EffectSet>(world->assets);
        gradient = device->createTexture(4, 1, 1, 0, gfx::Format::X8R8G8B8);
        // Four texels of four bytes, all 255: a uniformly white gradient adds no colour variation
        // of its own.
        const std::vector<std::uint8_t> white(16, 255);
        gradient->upload(0, white.data());
    }

    // Draws one frame and returns its pixels. Everything that affects the picture apart from the
    // system itself is fixed here, so two calls differ only through the systems passed in.
    std::vector<std::uint8_t> draw(ParticleSystem& particles)
    {
        // Overlapping particles of two sizes, turned by their seeds at this time.
        const float centres[] = {-0.4f, -0.3f, 0.5f, 0, 0.3f, 0.2f, 0.4f, 0, 0.1f, -0.1f, 0.3f, 0};
        const float sizes[] = {0.45f, 0.3f, 0.6f};
        const float a[] = {0.5f, 0.8f, 1.0f};
        const float b[] = {1.0f, 0.7f, 1.0f};
        particles.setPositions(centres);
        particles.setSizes(sizes);
        particles.setParamA(a);
        particles.setParamB(b);
        particles.setGradientTexture(gradient);
        particles.buildBillboards(math::Matrix4::identity(), 3.7f);
        // Clearing depth as well as colour keeps the first system's frame from affecting the
        // second's.
        device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF203040U, 1.0f, 0);
        particles.render(3.7f, math::Matrix4::identity(), false);
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(device->readBackBuffer(rgba));
        return rgba;
    }

    // Members are destroyed in reverse order, so the device and the pack outlive the world and
    // effects built on them.
    std::unique_ptr<gfx::Device> device;
    pack::ResourcePack pack;
    std::unique_ptr<test::SceneWorld> world;
    std::unique_ptr<EffectSet> effects;
    gfx::TexturePtr gradient;
};

}  // namespace

TEST_P(FittedQuadsTest, QuadsCutToTheSpriteDrawTheSamePixels)
{
    const int mode = GetParam();
    // This is a copy of the generator's state, taken before create draws the particles' random
    // values from it.
    const RandomGenerator before = world->random;
    ParticleSystem fitted;
    ASSERT_TRUE(fitted.create(world->context(), *effects, 3, "blob.png", mode).ok());
    // Same seeds and spreads, the same texture on full quads.
    world->random = before;
    ParticleSystem full;
    ASSERT_TRUE(full.createBuffers(*device, world->random, *effects, 3, world->assets.texture("blob.png"), mode).ok());
    // The visible part spans 14 of 32 texels, about 0.44 of the side, so a limit of 0.8 proves a
    // real cut while leaving room for a margin.
    EXPECT_LT(fitted.quadFit().width, 0.8f);
    EXPECT_LT(fitted.quadFit().height, 0.8f);
    EXPECT_FALSE(full.quadFit().cut());
    EXPECT_EQ(fitted.turnsQuads(), mode == 5);
    EXPECT_FALSE(full.turnsQuads());

    const std::vector<std::uint8_t> expected = draw(full);
    const std::vector<std::uint8_t> actual = draw(fitted);
    int lit = 0, differing = 0;
    for (std::size_t p = 0; p < expected.size(); p += 4) {
        lit += expected[p] != 0x40 || expected[p + 1] != 0x30 || expected[p + 2] != 0x20;
        for (std::size_t c = 0; c < 3; ++c) {
            // Counts colour channels, not pixels, and ignores alpha. A difference of one step
            // passes: 200 against 201 is not counted, 200 against 202 is.
            differing += std::abs(int{expected[p + c]} - int{actual[p + c]}) > 1;
        }
    }
    EXPECT_GT(lit, 100);      // the sprites were drawn at all
    EXPECT_LE(differing, 2);  // at most a rounding flip on an edge
}

// Upright additive, spinning blended, spinning alpha-tested leaves.
INSTANTIATE_TEST_SUITE_P(Modes, FittedQuadsTest, ::testing::Values(0, 2, 5));
