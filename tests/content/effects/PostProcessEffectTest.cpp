/*
 * Renders single techniques of BrightPass_fx.cpp over the whole back buffer and compares the
 * centre pixel with a value worked out by hand. A test first sets the textures and uniforms on the
 * shared effect, then calls run, which clears, draws every pass and reads back. Flat inputs make
 * the result independent of where exactly a shader samples. Values stay set on the effect between
 * runs in one test, while SetUp compiles a fresh effect for the next test.
 */
#include "DeviceFixture.h"

#include "platform/fx/Effect.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vorna;

namespace {

// The post-processing file drawn for real on a small back buffer with flat grey inputs, so
// the results can be predicted: bright-pass threshold, averaging, blur weights and the final
// fade and flash envelopes the show's timing relies on.
class PostProcessTest : public DeviceFixture {
public:
    void SetUp() override
    {
        // Has to come first, as the effect is created on the device the base class sets up.
        DeviceFixture::SetUp();
        std::ifstream in(std::filesystem::path(VORNA_SOURCE_DIR) / "content" / "effects" / "BrightPass_fx.cpp");
        std::ostringstream source;
        source << in.rdbuf();
        std::string error;
        effect = fx::Effect::create(*device, source.str(), "BrightPass_fx.cpp", error);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
        // effect without checking it for null.
        ASSERT_TRUE(effect) << error;
    }

    gfx::TexturePtr grey(std::uint8_t value, std::uint32_t side = size)
    {
        auto texture = device->createTexture(side, side, 1, 0, gfx::Format::X8R8G8B8);
        // Four bytes a pixel, all with the same value, so the order of the channels in memory does
        // not matter.
        const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side) * side * 4, value);
        texture->upload(0, bytes.data());
        return texture;
    }

    // Draws the technique over the whole back buffer and returns the centre pixel.
    Rgba run(std::string_view technique)
    {
        // EXPECT is used throughout because gtest's ASSERT macros return without a value and so
        // can't be used in a function that returns a pixel.
        EXPECT_TRUE(device->clear(gfx::ClearFlag::Target, 0, 1.0f, 0));
        EXPECT_TRUE(effect->setTechnique(technique));
        bindGeometry(quad(-1, 1, 1, -1, 0, 0), {0, 1, 2, 3}, nullptr);
        const std::uint32_t passes = effect->begin();
        EXPECT_GT(passes, 0u);
        for (std::uint32_t p = 0; p < passes; ++p) {
            EXPECT_TRUE(effect->beginPass(p));
            // The fan of four corners makes two triangles that together fill the screen.
            EXPECT_TRUE(device->drawIndexedPrimitive(gfx::PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
            effect->endPass();
        }
        effect->end();
        return backBufferPixel(size / 2, size / 2);
    }

    // Sets everything the final pass needs except GlobalAmplitudeMul and GlobalAmplitudeAdd, which
    // the caller chooses. The bloom texture is black and Intensity is 0, so the scene's grey is
    // what should come through.
    void finalInputs(std::uint8_t scene)
    {
        effect->setTexture("texScene", grey(scene));
        effect->setTexture("texBloom", grey(0));
        effect->setTexture("texNoise", grey(127, 64));  // the grain's zero
        effect->setTexture("GradientRandomTexture", grey(128));
        effect->setFloat("Intensity", 0.0f);
        effect->setVector("NoiseAmpl", {1, 1, 1, 1});
        effect->setVector("trans", {0.25f, 0.4f, 0, 0});
    }

    std::unique_ptr<fx::Effect> effect;
};

}  // namespace

TEST_F(PostProcessTest, FinalPassFadesToBlackFlashesToWhiteAndOtherwiseKeepsTheScene)
{
    struct Case {
        float mul, add;
        int expected, tolerance;
    };
    // The expected value is scene times mul plus add: 128 × 0.5 + 0 = 64, and 0 + 1 is full white,
    // 255. The two cases that let the scene through get a wider tolerance than plain black and
    // white.
    for (const Case c : {Case{0, 0, 0, 1}, Case{0, 1, 255, 1}, Case{1, 0, 128, 12}, Case{0.5f, 0, 64, 8}}) {
        finalInputs(128);
        effect->setFloat("GlobalAmplitudeMul", c.mul);
        effect->setFloat("GlobalAmplitudeAdd", c.add);
        const Rgba p = run("PostProcess1");
        EXPECT_NEAR(p.r, c.expected, c.tolerance) << "mul " << c.mul << " add " << c.add;
        EXPECT_NEAR(p.g, c.expected, c.tolerance) << "mul " << c.mul << " add " << c.add;
        EXPECT_NEAR(p.b, c.expected, c.tolerance) << "mul " << c.mul << " add " << c.add;
    }
}

TEST_F(PostProcessTest, FinalPassAddsTheBloom)
{
    finalInputs(64);
    effect->setFloat("GlobalAmplitudeMul", 1);
    effect->setFloat("GlobalAmplitudeAdd", 0);
    // The baseline is taken with black bloom. Only texBloom changes before the second run, so the
    // difference is due to the bloom alone.
    const int plain = run("PostProcess1").g;
    effect->setTexture("texBloom", grey(128));
    EXPECT_GT(run("PostProcess1").g, plain + 30);
}

TEST_F(PostProcessTest, BrightPassKeepsOnlyHighlights)
{
    effect->setMatrix("matWorldViewProj", math::Matrix4::identity());
    // Grey 60 has to vanish completely, while full white must come out between 60 and 140.
    for (const auto [scene, atLeast, atMost] : {std::array{60, 0, 0}, std::array{255, 60, 140}}) {
        effect->setTexture("texScene", grey(static_cast<std::uint8_t>(scene)));
        const Rgba p = run("BrightPass");
        EXPECT_GE(p.g, atLeast) << "scene " << scene;
        EXPECT_LE(p.g, atMost) << "scene " << scene;
    }
}

TEST_F(PostProcessTest, DownSampleAveragesAndBlursApplyTheirWeights)
{
    std::array<math::Vector4, 16> offsets{};
    for (int a = -2; a <= 1; ++a) {
        for (int b = -2; b <= 1; ++b) {
            // a and b run from -2 to 1, so the index goes from 0 to 15. Adding a half gives
            // offsets of -1.5, -0.5, 0.5 and 1.5 texels, a 4 × 4 grid centred on the pixel.
            offsets[static_cast<std::size_t>((a + 2) * 4 + b + 2)] = {(static_cast<float>(a) + 0.5f) / float(size),
                                                                     (static_cast<float>(b) + 0.5f) / float(size), 0, 0};
        }
    }
    effect->setVectorArray("tcDownSampleOffsets", offsets.data(), 16);
    effect->setTexture("texScene", grey(100));
    // The mean of sixteen equal samples is the input itself, so any other result means they are
    // not being averaged.
    EXPECT_NEAR(run("DownSample").g, 100, 1);

    // The engine's weights add up to 1.347, so flat input comes out that much brighter.
    const float weights[9] = {0.091325f, 0.128537f, 0.164080f, 0.189965f, 0.199471f,
                              0.189965f, 0.164080f, 0.128537f, 0.091325f};
    float steps[9];
    for (int i = 0; i < 9; ++i) {
        // Nine taps from -4 to 4 texels, with the heaviest weight, index 4, at offset 0.
        steps[i] = static_cast<float>(i - 4) / float(size);
    }
    effect->setFloatArray("HBloomWeights", weights, 9);
    effect->setFloatArray("HBloomOffsets", steps, 9);
    effect->setFloatArray("VBloomWeights", weights, 9);
    effect->setFloatArray("VBloomOffsets", steps, 9);
    // 100 × 1.347 = 134.7, which rounds to 135. Both directions get the same weights and must
    // agree.
    EXPECT_NEAR(run("BlurHor").g, 135, 2);
    EXPECT_NEAR(run("BlurVer").g, 135, 2);
}
