/*
 * Starts the engine at 160 x 120 from a pack that holds at most one small effect, then checks its
 * loading steps, frames, quitting and error reports. Each test builds a DemoSystem with a start
 * beat on the fixture's manual clock, installs a scene factory, and only then calls startEngine,
 * because the scenes are made and loaded inside that call. The factories return null, or a probing
 * or failing scene for the tube alone. Show time moves only when a test advances the clock, and
 * pictures are checked by reading the back buffer after the start or after a frame.
 */
#include "app/ShowKeys.h"
#include "engine/DemoSystem.h"
#include "engine/LoadingRing.h"

#include "TestPack.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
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
    // Index 0 is the 4:3 band. The flash test depends on it for its black rows above and below the
    // picture.
    settings.aspectIndex = 0;
    return settings;
}

class DemoSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A driver already set in the environment wins. The choice has to be in place before the
        // test body runs, since SDL reads it when its video subsystem starts.
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
    }

    // Grey value of the pixel at (x, y) of the last presented frame.
    static int pixel(const std::vector<std::uint8_t>& rgba, int x, int y) { return rgba[(y * 160 + x) * 4 + 1]; }

    // Engine start without any scene, so the tests need no scene assets in their packs.
    static void withoutScenes(DemoSystem& system)
    {
        // A null scene is no failure: startEngine still returns 0 with this factory.
        system.setSceneFactory([](timeline::SceneId) { return std::unique_ptr<Scene>(); });
    }

    // The system sees advances made after its construction, so the clock has to outlive it. As a
    // fixture member it does, since each test's DemoSystem is a local of the test body.
    os::ManualClock clock;
};

// A scene whose load fails with the given error (after loading nothing).
class FailingScene : public Scene {
public:
    explicit FailingScene(LoadError error) : error_(std::move(error)) {}
    LoadResult load(std::uint32_t w, std::uint32_t h, float a, gfx::Device* d) override
    {
        keepLoadArguments(w, h, a, d);
        // The error converts to a LoadResult that is not ok, while the empty result of
        // ProbingScene below counts as success.
        return error_;
    }
    void update(float, float, float) override {}
    void render(float, float, float) override {}

private:
    LoadError error_;
};

// A scene whose load runs a probe (to look at the system while it loads).
class ProbingScene : public Scene {
public:
    explicit ProbingScene(std::function<void()> probe) : probe_(std::move(probe)) {}
    LoadResult load(std::uint32_t w, std::uint32_t h, float a, gfx::Device* d) override
    {
        keepLoadArguments(w, h, a, d);
        // The probe runs in the middle of loading, before startEngine returns, so it may write to
        // locals that the test captured by reference.
        probe_();
        return {};
    }
    void update(float, float, float) override {}
    void render(float, float, float) override {}

private:
    std::function<void()> probe_;
};

// Gives the probe to the tube alone, so that one start does not run it once for every scene id.
// The probe is captured by value because the factory outlives this call.
DemoSystem::SceneFactory probingTube(std::function<void()> probe)
{
    return [probe](timeline::SceneId id) -> std::unique_ptr<Scene> {
        if (id != timeline::SceneId::Tube) {
            return nullptr;
        }
        return std::make_unique<ProbingScene>(probe);
    };
}

}  // namespace

// The probe notes when its 1100 ms sleep ends, and startEngine must return about a second after
// that. If the pause were counted from the start of loading, it would already be used up and the
// difference would be close to zero. The limit is 990 ms rather than 1000 to allow for small
// timing differences.
TEST_F(DemoSystemTest, TheLastRingFrameStaysASecondAfterASlowLoad)
{
    using Steady = std::chrono::steady_clock;
    Steady::time_point loaded;
    DemoSystem system(clock, 0.0f);
    // Loading alone takes longer than the pause.
    system.setSceneFactory(probingTube([&loaded] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        loaded = Steady::now();
    }));
    EngineSettings settings = smallOffscreen();
    settings.visible = true;
    ASSERT_EQ(system.startEngine(settings, makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    EXPECT_GE(Steady::now() - loaded, std::chrono::milliseconds(990));
}

TEST_F(DemoSystemTest, TheRingOfTheLastLoadingStepIsOnScreenWhenLoadingEnds)
{
    DemoSystem system(clock, 0.0f);
    withoutScenes(system);
    ASSERT_EQ(system.startEngine(smallOffscreen(), makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    // Loading this little takes a few milliseconds, so most steps were never drawn.
    std::vector<std::uint8_t> shown, expected;
    // Read this before the ring is drawn again below, because that drawing goes to the same back
    // buffer.
    ASSERT_TRUE(system.device()->readBackBuffer(shown));
    std::string error;
    const std::unique_ptr<LoadingRing> ring = LoadingRing::create(*system.device(), error);
    ASSERT_TRUE(ring) << error;
    // Steps count from zero: with the 14 steps of such a start, the last one is step 13. Drawing
    // it on the same device makes an exact comparison of the bytes possible.
    ring->drawStep(system.loadingSteps() - 1);
    ASSERT_TRUE(system.device()->readBackBuffer(expected));
    EXPECT_TRUE(shown == expected);
}

TEST_F(DemoSystemTest, ThePointerIsHiddenWhileTheShowLoads)
{
    // SDL counts these initialisations, so the subsystem stays up until the matching quit at the
    // end. The pointer is switched on first, so that finding it hidden later shows that the start
    // hid it.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_ShowCursor(SDL_ENABLE);
    // Neither SDL_DISABLE (0) nor SDL_ENABLE (1), so the test also fails if the probe never ran.
    int shownWhileLoading = -1;
    DemoSystem system(clock, 0.0f);
    system.setSceneFactory(probingTube([&shownWhileLoading] { shownWhileLoading = SDL_ShowCursor(SDL_QUERY); }));
    EngineSettings windowed = smallOffscreen();
    ASSERT_EQ(system.startEngine(windowed, makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    EXPECT_EQ(shownWhileLoading, SDL_DISABLE);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DemoSystemTest, FullScreenUsesTheChosenRefreshRate)
{
    DemoSystem system(clock, 0.0f);
    withoutScenes(system);
    EngineSettings settings = smallOffscreen();
    settings.fullscreen = true;
    // Deliberately not the common 60 Hz, which a display's default mode could give without the
    // setting being used.
    settings.refreshRate = 75;
    ASSERT_EQ(system.startEngine(settings, makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    SDL_DisplayMode mode{};
    // This is the mode SDL uses for the window when it is full screen, so it shows the requested
    // size and rate even on a driver without a real display.
    ASSERT_EQ(SDL_GetWindowDisplayMode(system.device()->window(), &mode), 0) << SDL_GetError();
    EXPECT_EQ(mode.refresh_rate, 75);
    EXPECT_EQ(mode.w, 160);
    EXPECT_EQ(mode.h, 120);
}

TEST_F(DemoSystemTest, WithoutMusicEscapeQuitsAtOnce)
{
    DemoSystem system(clock, 0.0f);
    withoutScenes(system);
    ASSERT_EQ(system.startEngine(smallOffscreen(), makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 0)
        << system.lastError();
    EXPECT_FALSE(system.musicRelease());

    // The keys as the live show builds them.
    std::ostringstream out;
    std::vector<std::chrono::milliseconds> waits;
    // The wait function only records its argument. An empty list afterwards shows that Escape
    // asked to quit without waiting first.
    ShowKeys keys(out, system.musicRelease(), [&waits](std::chrono::milliseconds ms) { waits.push_back(ms); });
    keys.startRunning();
    keys.handle(os::Key::Escape);
    EXPECT_TRUE(keys.quitRequested());
    EXPECT_TRUE(waits.empty());
}

TEST_F(DemoSystemTest, MissingPostProcessingEffectFailsNamingTheEffect)
{
    DemoSystem system(clock, 0.0f);
    withoutScenes(system);
    // 5 stands for a failed post-processing effect, whether missing as here or not compiling as in
    // the next test; a failed scene gives 6.
    EXPECT_EQ(system.startEngine(smallOffscreen(), makePack({})), 5);
    EXPECT_EQ(system.lastError(), "effect \"BrightPass_fx.cpp\" is not in the data pack");
}

TEST_F(DemoSystemTest, BrokenPostProcessingEffectFailsWithCodeFive)
{
    DemoSystem system(clock, 0.0f);
    withoutScenes(system);
    const auto pack = makePack({{"BrightPass_fx.cpp", "technique BrightPass { pass P0 { VertexShader = nonsense; } }"}});
    EXPECT_EQ(system.startEngine(smallOffscreen(), pack), 5);
    // Finding the prefix at position 0 means the message starts with it. The compiler's own words
    // follow and are left open.
    EXPECT_EQ(system.lastError().rfind("effect \"BrightPass_fx.cpp\" failed to compile: ", 0), 0u)
        << system.lastError();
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
    // The chain sizes are the screen divided by 3 and by 8: 160 / 3 = 53 and 160 / 8 = 20, rounded
    // down. The first down-sample tap lies 1.5 texels before the centre, and entry 8 of the blur
    // offsets is 4 texels after it, so 4 / 20 = 0.2 across.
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
    // The clock has not moved since the start, so the first frame falls exactly on the start beat,
    // where the flash is at full strength.
    EXPECT_NEAR(system.currentBeat(), 116.0f, 1e-3f);

    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(system.device()->readBackBuffer(rgba));
    // Aspect 4:3 keeps the picture in the band |y| <= 0.75: rows 15..104 of 120.
    EXPECT_EQ(pixel(rgba, 80, 5), 0);
    // Rows 5 and 114 lie in the bars: the band leaves out 60 - 0.75 * 60 = 15 rows at the top and
    // as many at the bottom.
    EXPECT_EQ(pixel(rgba, 80, 114), 0);
    EXPECT_EQ(pixel(rgba, 80, 60), 255);
    // Close to the left edge and the top of the band, to show that the flash fills its whole width
    // and not just the middle.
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
    // The count stays at 1, so the second call returned before it counted a frame. The first call,
    // at beat 533 itself, still drew.
    EXPECT_EQ(system.frameCounter(), 1);
}

TEST_F(DemoSystemTest, AFailingSceneFailsTheStartWithCodeSixSayingWhatFailed)
{
    // Whatever the scene's own code, the start reports 6 and passes the scene's words on.
    const LoadError errors[] = {
        {LoadError::Kind::Effect, "pipes_fx.cpp", "failed to compile: line 3: syntax error", LoadError::effectFailed},
        LoadError::renderTarget("mirror", 512, 512, "could not be created"),
    };
    for (const LoadError& error : errors) {
        DemoSystem system(clock, 0.0f);
        // The null branch is spelled as unique_ptr<Scene> so that both branches, and with them the
        // lambda's result, have the base type. Capturing by reference is enough because the array
        // outlives each system.
        system.setSceneFactory([&error](timeline::SceneId id) {
            return id == timeline::SceneId::Tube ? std::make_unique<FailingScene>(error) : std::unique_ptr<Scene>();
        });
        EXPECT_EQ(system.startEngine(smallOffscreen(), makePack({{"BrightPass_fx.cpp", copyingBrightPass}})), 6);
        EXPECT_EQ(system.lastError(), "the tube could not load: " + error.describe());
        // A failed start must not leave the system looking as if it runs. Each error gets a fresh
        // system, so nothing carries over from the one before.
        EXPECT_FALSE(system.running());
    }
}
