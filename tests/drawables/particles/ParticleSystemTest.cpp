/*
 * Checks how a particle system fills its vertex buffer and how many of its particles it draws. The
 * fixture supplies a device, a small effect whose brightness comes straight from the vertex data,
 * and a random generator shared by the systems of a test. The tests set the per-particle arrays,
 * build the billboards for a view matrix, and then read either the vertices or the rendered
 * pixels. Building comes after the setters, because it turns their values into corner positions.
 */
#include "HiddenDevice.h"
#include "SceneWorld.h"
#include "TestPack.h"
#include "drawables/particles/ParticleSystem.h"
#include "pack/ResourcePack.h"
#include "scene/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorna;

namespace {

// Additive white sprites, as bright as param A; only the blend technique draws.
constexpr const char* particleEffect = R"(
float4x4 ViewProj;
float4 spriteQuad;
struct Out { float4 pos : POSITION; float4 data : TEXCOORD0; };
Out VS(float4 pos : POSITION, float4 data : TEXCOORD0)
{
    Out o;
    o.pos = mul(float4(pos.xyz, 1.0), ViewProj);
    o.data = data;
    return o;
}
float4 PS(float4 data : TEXCOORD0) : COLOR { return float4(data.zzz, 1.0); }
technique ParticlesBlend { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
    ZEnable = false; CullMode = None; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; } }
technique ParticlesCloud { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        device = test::createHiddenDevice(64, 64, error);
        ASSERT_NE(device, nullptr) << error;
        pack.load(makeTestPack({{"particle_fx.cpp", particleEffect}}));
        // The assets read from the pack and the effects from the assets, so the pack is loaded
        // first and the three are built in this order.
        assets = std::make_unique<PackAssets>(*device, pack, progress);
        effects = std::make_unique<EffectSet>(*assets);
        // The texture is never filled, because the pixel shader above does not sample it.
        texture = device->createTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8);
    }

    // Gives the first vertex of the buffer. Each particle takes four vertices, so particle i
    // starts at index 4 * i.
    const ParticleVertex* vertices(ParticleSystem& particles)
    {
        const void* bytes = particles.vertexBuffer()->lock();
        particles.vertexBuffer()->unlock();
        return static_cast<const ParticleVertex*>(bytes);
    }

    // The declaration order matters on teardown: effects go before assets, and assets before the
    // progress, pack and device they were given.
    std::unique_ptr<gfx::Device> device;
    pack::ResourcePack pack;
    test::CountingProgress progress;
    std::unique_ptr<PackAssets> assets;
    std::unique_ptr<EffectSet> effects;
    RandomGenerator random;
    gfx::TexturePtr texture;
};

}  // namespace

TEST_F(ParticleSystemTest, BillboardsFaceTheCameraOfTheMatrix)
{
    ParticleSystem particles;
    ASSERT_TRUE(particles.createBuffers(*device, random, *effects, 2, texture, 0).ok());
    // Each centre takes four floats, so the second particle sits at (5, 6, 7).
    const float centres[] = {0, 0, 0, 0, 5, 6, 7, 0};
    const float sizes[] = {1.0f, 0.0f};
    const float a[] = {0.25f, 0.5f};
    const float b[] = {0.75f, 1.0f};
    particles.setPositions(centres);
    particles.setSizes(sizes);
    particles.setParamA(a);
    particles.setParamB(b);
    particles.buildBillboards(math::Matrix4::identity(), 0.0f);

    const ParticleVertex* v = vertices(particles);
    // With an identity matrix the quad lies in the x-y plane. Size is the distance from the centre
    // to each side, so size 1 gives a quad two units wide.
    const float corners[4][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].position[0], corners[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].position[1], corners[k][1]) << k;
        EXPECT_FLOAT_EQ(v[k].position[2], corners[k][2]) << k;
        EXPECT_EQ(v[k].position[3], static_cast<float>(k));  // corner number kept
        EXPECT_EQ(v[k].data[2], 0.25f);
        EXPECT_EQ(v[k].data[3], 0.75f);
        // A particle of size 0 collapses onto its centre.
        EXPECT_EQ(v[4 + k].position[0], 5.0f);
        EXPECT_EQ(v[4 + k].position[2], 7.0f);
    }
    // Seed and spread stay as drawn at creation.
    EXPECT_GT(v[0].data[0], 0.0f);
    // The seed is a uniform draw scaled by 1024 and the spread a signed draw scaled by 0.3, which
    // gives these limits.
    EXPECT_LT(v[0].data[0], 1024.0f);
    EXPECT_LE(std::abs(v[0].data[1]), 0.3f);
    // The corners of a quad share one seed, so whatever a shader derives from it applies to the
    // quad as a whole.
    EXPECT_EQ(v[0].data[0], v[3].data[0]);
}

TEST_F(ParticleSystemTest, EachSystemDrawsSeedThenSpreadPerParticle)
{
    // The copy replays the same sequence without advancing the generator that the systems use.
    RandomGenerator expected = random;  // a copy of the generator's state
    ParticleSystem first;
    ParticleSystem second;
    ASSERT_TRUE(first.createBuffers(*device, random, *effects, 3, texture, 0).ok());
    ASSERT_TRUE(second.createBuffers(*device, random, *effects, 3, texture, 0).ok());
    const ParticleVertex* a = vertices(first);
    for (int i = 0; i < 3; ++i) {
        // The two draws alternate for each particle. Drawing all the seeds first would put the
        // second draw into particle 1's seed instead of particle 0's spread, and the comparison
        // would fail.
        EXPECT_FLOAT_EQ(a[i * 4].data[0], static_cast<float>(expected.uniform() * 1024.0));
        EXPECT_FLOAT_EQ(a[i * 4].data[1], static_cast<float>(expected.uniformSigned() * 0.3));
    }
    // The second system continues the sequence, so its particles differ from the first's.
    EXPECT_FLOAT_EQ(vertices(second)[0].data[0], static_cast<float>(expected.uniform() * 1024.0));
    // Three particles use six draws, so the second system's first seed is the seventh; restarting
    // the sequence would make both systems look alike.
    EXPECT_NE(vertices(second)[0].data[0], a[0].data[0]);
}

// Both particles get valid positions, sizes and brightness, so only the count of 1 can keep the
// second one off the screen.
TEST_F(ParticleSystemTest, DrawsOnlyTheActiveParticles)
{
    ParticleSystem particles;
    ASSERT_TRUE(particles.createBuffers(*device, random, *effects, 2, texture, 0).ok());
    const float centres[] = {-0.5f, 0, 0, 0, 0.5f, 0, 0, 0};
    const float sizes[] = {0.25f, 0.25f};
    const float bright[] = {1.0f, 1.0f};
    particles.setPositions(centres);
    particles.setSizes(sizes);
    particles.setParamA(bright);
    particles.setCount(1);
    particles.buildBillboards(math::Matrix4::identity(), 0.0f);

    device->clear(gfx::ClearFlag::Target, 0xFF000000U, 1.0f, 0);
    particles.render(0.0f, math::Matrix4::identity(), false);
    particles.render(0.0f, math::Matrix4::identity(), true);  // mode 0 mirrored: no such technique here
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->readBackBuffer(rgba));
    // Clip x maps to (x + 1) / 2 * 64, so centres at -0.5 and 0.5 fall on columns 16 and 48. Size
    // 0.25 reaches 8 pixels to each side, which puts the first quad on columns 8 to 24.
    auto red = [&](int x, int y) { return rgba[(y * 64 + x) * 4]; };
    EXPECT_EQ(red(16, 32), 255);  // the first particle, centred at clip x = -0.5
    EXPECT_EQ(red(48, 32), 0);    // the second is not active
    // This pixel lies outside both quads and must keep the black of the clear.
    EXPECT_EQ(red(2, 2), 0);
}
