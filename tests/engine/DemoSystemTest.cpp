#include "engine/DemoSystem.h"

#include "TestPack.h"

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
    return makeTestPack(members);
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

    // Engine start without any scene, so the tests need no scene assets in their packs.
    static void withoutScenes(DemoSystem& system)
    {
        system.setSceneFactory([](timeline::SceneId) { return std::unique_ptr<Scene>(); });
    }

    os::ManualClock clock;
};

// A scene whose load fails with the given code (after loading nothing).
class FailingScene : public Scene {
public:
    explicit FailingScene(int code) : code_(code) {}
    int load(std::uint32_t w, std::uint32_t h, float a, gfx::Device* d) override
    {
        Scene::load(w, h, a, d);
        return code_;
    }
    void update(float, float, float) override {}
    void render(float, float, float) override {}

private:
    int code_;
};

}  // namespace

TEST_F(DemoSystemTest, MissingPostProcessingEffectFailsWithShaderError)
{
    DemoSystem system(clock, 0.0f);
    withoutScenes(system);
    EXPECT_EQ(system.startEngine(smallOffscreen(), makePack({})), 5);
    EXPECT_EQ(system.lastError(), "shader error");
}

TEST_F(DemoSystemTest, BrokenPostProcessingEffectFailsWithShaderError)
{
    DemoSystem system(clock, 0.0f);
    withoutScenes(system);
    const auto pack = makePack({{"BrightPass_fx.cpp", "technique BrightPass { pass P0 { VertexShader = nonsense; } }"}});
    EXPECT_EQ(system.startEngine(smallOffscreen(), pack), 5);
}

TEST_F(DemoSystemTest, StartsAndCountsItsLoadingSteps)
{
    DemoSystem system(clock, 0.0f);
    withoutScenes(system);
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
    withoutScenes(system);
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
    withoutScenes(system);
    ASSERT_EQ(system.startEngine(smallOffscreen(), makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    system.frame();
    EXPECT_FALSE(system.quitRequested());
    clock.advanceSeconds(0.48);
    system.frame();
    EXPECT_TRUE(system.quitRequested());
    EXPECT_EQ(system.frameCounter(), 1);
}

TEST_F(DemoSystemTest, AFailingSceneFailsTheStartWithCodeSix)
{
    DemoSystem system(clock, 0.0f);
    system.setSceneFactory([](timeline::SceneId id) {
        return id == timeline::SceneId::Tube ? std::make_unique<FailingScene>(1) : std::unique_ptr<Scene>();
    });
    EXPECT_EQ(system.startEngine(smallOffscreen(), makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 6);
    EXPECT_NE(system.lastError().find("TubeScene"), std::string::npos) << system.lastError();
    EXPECT_FALSE(system.running());
}
