#include "engine/DemoSystem.h"

#include "ArchiveWriter.h"
#include "pack/PackScramble.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vorna;

namespace {

// The post-processing file reduced to what the tests can see: every pass copies, the final one
// applies the brightness envelope.
constexpr const char* copyingBrightPass = R"(
float4x4 matWorldViewProj;
float fTime;
float GlobalAmplitudeMul = 1;
float GlobalAmplitudeAdd = 0;
texture texScene;
sampler2D sceneSampler = sampler_state { Texture = <texScene>; MinFilter = Linear; MagFilter = Linear;
                                         AddressU = Clamp; AddressV = Clamp; };
struct VertexOut { float4 position : POSITION; float2 uv : TEXCOORD0; };
VertexOut VS(float4 position : POSITION, float4 uv : TEXCOORD0)
{
    VertexOut o;
    o.position = position;
    o.uv = uv.xy;
    return o;
}
float4 Copy(float2 uv : TEXCOORD0) : COLOR { return tex2D(sceneSampler, uv); }
float4 Final(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(sceneSampler, uv) * GlobalAmplitudeMul + GlobalAmplitudeAdd;
}
technique BrightPass { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Copy(); ZEnable = False; } }
technique DownSample { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Copy(); ZEnable = False; } }
technique BlurHor { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Copy(); ZEnable = False; } }
technique BlurVer { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Copy(); ZEnable = False; } }
technique PostProcess1 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Final(); ZEnable = False; } }
)";

std::vector<std::uint8_t> makePack(const std::vector<std::pair<std::string, std::string>>& members)
{
    packtool::WriterOptions options;
    options.marker = pack::Marker::Pack;
    packtool::ArchiveWriter writer(options);
    for (const auto& [name, text] : members) {
        writer.add(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 0);
    }
    std::vector<std::uint8_t> bytes = writer.bytes();
    pack::scramble(bytes);
    return bytes;
}

EngineSettings smallOffscreen()
{
    EngineSettings settings;
    settings.width = 160;
    settings.height = 120;
    settings.music = false;
    settings.visible = false;
    settings.aspectIndex = 0;
    return settings;
}

class DemoSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
    }

    // Grey value of the pixel at (x, y) of the last presented frame.
    static int pixel(const std::vector<std::uint8_t>& rgba, int x, int y) { return rgba[(y * 160 + x) * 4 + 1]; }

    os::ManualClock clock;
};

}  // namespace

TEST_F(DemoSystemTest, MissingPostProcessingEffectFailsWithShaderError)
{
    DemoSystem system(clock, 0.0f);
    EXPECT_EQ(system.startEngine(smallOffscreen(), makePack({})), 5);
    EXPECT_EQ(system.lastError(), "shader error");
}

TEST_F(DemoSystemTest, BrokenPostProcessingEffectFailsWithShaderError)
{
    DemoSystem system(clock, 0.0f);
    const auto pack = makePack({{"BrightPass_fx.cpp", "technique BrightPass { pass P0 { VertexShader = nonsense; } }"}});
    EXPECT_EQ(system.startEngine(smallOffscreen(), pack), 5);
}

TEST_F(DemoSystemTest, StartsAndCountsItsLoadingSteps)
{
    DemoSystem system(clock, 0.0f);
    ASSERT_EQ(system.startEngine(smallOffscreen(), makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    EXPECT_TRUE(system.running());
    // Un-scrambling 3, noise 3, scene target 2, chain 4, music 1, the post-processing effect 1.
    EXPECT_EQ(system.loadingSteps(), 14);
    // 160 x 120 gives chain targets 53 x 40 and 20 x 15.
    const BlurTables& blur = system.blurTables();
    EXPECT_FLOAT_EQ(blur.downSampleOffsets[0].x, -1.5f / 53.0f);
    EXPECT_FLOAT_EQ(blur.offsetsH[8], 4.0f / 20.0f);
    EXPECT_FLOAT_EQ(blur.offsetsV[8], 4.0f / 15.0f);
    EXPECT_EQ(system.renderTargetFormat(), system.device()->capabilities().floatRenderTargets
                                               ? gfx::Format::A16B16G16R16F
                                               : gfx::Format::X8R8G8B8);
}

TEST_F(DemoSystemTest, FlashOnACutFillsTheLetterboxBandOnly)
{
    DemoSystem system(clock, 116.0f);
    ASSERT_EQ(system.startEngine(smallOffscreen(), makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    system.frame();
    ASSERT_FALSE(system.quitRequested());
    EXPECT_EQ(system.frameCounter(), 1);
    EXPECT_NEAR(system.currentBeat(), 116.0f, 1e-3f);

    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(system.device()->readBackBuffer(rgba));
    // Aspect 4:3 keeps the picture in the band |y| <= 0.75: rows 15..104 of 120.
    EXPECT_EQ(pixel(rgba, 80, 5), 0);
    EXPECT_EQ(pixel(rgba, 80, 114), 0);
    EXPECT_EQ(pixel(rgba, 80, 60), 255);
    EXPECT_EQ(pixel(rgba, 2, 20), 255);

    // Half a beat later the flash is gone: the empty scene target shows black.
    clock.advanceSeconds(0.48 * 3);
    system.frame();
    ASSERT_TRUE(system.device()->readBackBuffer(rgba));
    EXPECT_EQ(pixel(rgba, 80, 60), 0);
}

TEST_F(DemoSystemTest, TheEndBeatQuitsWithoutDrawing)
{
    DemoSystem system(clock, 533.0f);
    ASSERT_EQ(system.startEngine(smallOffscreen(), makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    system.frame();
    EXPECT_FALSE(system.quitRequested());
    clock.advanceSeconds(0.48);
    system.frame();
    EXPECT_TRUE(system.quitRequested());
    EXPECT_EQ(system.frameCounter(), 1);
}
