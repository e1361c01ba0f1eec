/*
 * Draws pipes and path lines into a small back buffer and checks which pixels light up, and
 * compares their vertex and index buffers byte for byte with the functions that generate the
 * geometry. Tests create a drawable on the fixture's device, set its visible range, then pass its
 * draw call to render, which supplies the clear, the technique and the passes. With identity
 * matrices the path's coordinates are clip coordinates, so the lit columns and rows follow
 * directly from the path.
 */
#include "DeviceFixture.h"
#include "StraightPath.h"

#include "platform/fx/Effect.h"
#include "platform/os/MessageBox.h"
#include "drawables/PathLine.h"
#include "drawables/PipeMesh.h"

#include <cstring>
#include <fstream>
#include <sstream>

using namespace vorna;

namespace {

// Draws whatever it is given in white, positions taken through "WorldViewProj".
constexpr char flatEffect[] = R"(
float4x4 WorldViewProj;
struct VsIn { float4 Position : POSITION; float4 Normal : NORMAL; };
struct VsOut { float4 Position : POSITION; };
VsOut VS(VsIn In) { VsOut Out; Out.Position = mul(float4(In.Position.xyz, 1.0), WorldViewProj); return Out; }
float4 PS(VsOut In) : COLOR { return float4(1.0, 1.0, 1.0, 1.0); }
technique Flat { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); CullMode = None; } }
)";

class DrawablesRender : public DeviceFixture {
public:
    void SetUp() override
    {
        // Set before the base class creates the device, so the mode is already in force during
        // that step.
        os::setMessageBoxMode(os::MessageBoxMode::Console);
        DeviceFixture::SetUp();
    }

    std::unique_ptr<fx::Effect> compile(const std::string& source, const std::string& name)
    {
        std::string error;
        // On failure this records the error and returns null. Callers assert on the result
        // themselves, because a fatal assertion can't be used in a function that returns a value.
        auto effect = fx::Effect::create(*device, source, name, error);
        EXPECT_TRUE(effect) << error;
        return effect;
    }

    // Clears to black and runs every pass of the technique around `draw`.
    template <typename Draw>
    void render(fx::Effect& effect, std::string_view technique, Draw draw)
    {
        // The clear also removes what an earlier render in the same test left behind. A fatal
        // failure here leaves only render; the calling test carries on.
        ASSERT_TRUE(device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0));
        ASSERT_TRUE(effect.setTechnique(technique));
        const std::uint32_t passes = effect.begin();
        ASSERT_GT(passes, 0u);
        for (std::uint32_t p = 0; p < passes; ++p) {
            ASSERT_TRUE(effect.beginPass(p));
            // Has to run between beginPass and endPass, while the pass's shaders and states are in
            // effect.
            draw();
            effect.endPass();
        }
        effect.end();
    }

    // The shapes are drawn white on black, so one channel is enough and 128 lies halfway between
    // the two.
    bool lit(std::uint32_t x, std::uint32_t y) { return backBufferPixel(x, y).r > 128; }

    // Across the screen in clip space at depth 0.5, row `y` (clip units) from left to right.
    static SplinePath acrossScreen(float y) { return straightPath({-0.9f, y, 0.5f}, {0.9f, y, 0.5f}); }
};

struct PipeRangeCase {
    bool withParameter;
    float start, length;
    // Listing dark pixels matters as much as the lit ones, since a pipe that ignored its range
    // would still light all the expected columns.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lit, dark;  // pixels (column, row)
};

class PipeRanges : public DrawablesRender, public ::testing::WithParamInterface<PipeRangeCase> {};

// A pipe across the screen covers the columns of its visible range and the rows within its
// radius of the path, nothing else. Its cross-section stands in the y-z plane here.
TEST_P(PipeRanges, DrawOnlyTheVisibleSegments)
{
    const PipeRangeCase& c = GetParam();
    SplinePath path = acrossScreen(0.0f);
    // The arguments after the device are 64 rings along the path, 8 vertices around each ring, the
    // path, the extra value and the radius.
    auto pipe = c.withParameter ? PipeMesh::createWithParameter(*device, 64, 8, path, 0.0f, 0.3f)
                                : PipeMesh::create(*device, 64, 8, path, 0.0f, 0.3f);
    ASSERT_TRUE(pipe->hasGeometry());
    // The flat effect turns culling off, so the result does not depend on the winding of the
    // pipe's triangles.
    auto effect = compile(flatEffect, "flat.fx");
    ASSERT_TRUE(effect);
    effect->setMatrix("WorldViewProj", math::Matrix4::identity());
    // Start and length are fractions of the path. Start 0.5 with length 1 reaches past the end and
    // still shows just the right half; start 0 with length 0.5 shows the left half, and length 0
    // shows nothing.
    pipe->setVisibleRange(c.start, c.length);
    render(*effect, "Flat", [&] { pipe->draw(); });
    for (auto [x, y] : c.lit) {
        EXPECT_TRUE(lit(x, y)) << "pixel " << x << ", " << y;
    }
    for (auto [x, y] : c.dark) {
        EXPECT_FALSE(lit(x, y)) << "pixel " << x << ", " << y;
    }
}

// Columns 8 and 24 are x = −0.5 and 0.5; row 13 is y = 0.19 (inside the radius), row 5 y = 0.69.
INSTANTIATE_TEST_SUITE_P(Cases, PipeRanges,
                         ::testing::Values(PipeRangeCase{false, 0.5f, 1.0f, {{24, 16}, {24, 13}}, {{8, 16}, {24, 5}, {31, 16}}},
                                           PipeRangeCase{false, 0.0f, 0.0f, {}, {{8, 16}, {24, 16}}},
                                           PipeRangeCase{true, 0.0f, 0.5f, {{8, 16}}, {{24, 16}, {0, 16}}}));

TEST_F(DrawablesRender, PipeBuffersHoldTheGeometry)
{
    SplinePath path = acrossScreen(0.0f);
    auto pipe = PipeMesh::createWithParameter(*device, 16, 6, path, 3.5f, 0.3f);
    ASSERT_TRUE(pipe->hasGeometry());
    EXPECT_EQ(pipe->extraValue(), 3.5f);
    const auto indices = pipeIndices(16, 6);
    // Buffer sizes are in bytes, 4 for each 32-bit index. The check is fatal so that memcmp never
    // reads beyond a buffer that is too short.
    ASSERT_EQ(pipe->indexBuffer()->size(), indices.size() * 4);
    EXPECT_EQ(pipe->indexBuffer()->format(), gfx::IndexFormat::Index32);
    EXPECT_EQ(std::memcmp(pipe->indexBuffer()->lock(), indices.data(), indices.size() * 4), 0);
    pipe->indexBuffer()->unlock();

    const auto vertices = pipeVertices(path, 16, 6, 0.3f, PipeVariant::Parameter, indices);
    // 16 rings of 6 vertices at 32 bytes each make 3072 bytes.
    ASSERT_EQ(pipe->vertexBuffer()->size(), 16u * 6u * 32u);
    EXPECT_EQ(std::memcmp(pipe->vertexBuffer()->lock(), vertices.data(), vertices.size() * 32), 0);
    pipe->vertexBuffer()->unlock();
}

// Pipes of one kind share one declaration; the two kinds keep theirs apart.
TEST_F(DrawablesRender, PipesShareTheirDeclaration)
{
    SplinePath path = acrossScreen(0.0f);
    auto first = PipeMesh::create(*device, 8, 4, path, 0.0f, 0.3f);
    auto second = PipeMesh::create(*device, 8, 4, path, 0.0f, 0.3f);
    auto parameter = PipeMesh::createWithParameter(*device, 8, 4, path, 0.0f, 0.3f);
    // What is compared is the declaration object itself, not its contents: equal layouts in two
    // separate objects would fail.
    EXPECT_EQ(first->declaration(), second->declaration());
    EXPECT_NE(first->declaration(), parameter->declaration());
    EXPECT_EQ(first->declaration()->layout().size(), 2u);
}

TEST_F(DrawablesRender, PipeWithoutSegmentsHasNoGeometryAndDrawsNothing)
{
    SplinePath path = acrossScreen(0.0f);
    // A single ring has no neighbour to connect to, so there are no triangles.
    auto pipe = PipeMesh::create(*device, 1, 8, path, 0.0f, 0.3f);
    EXPECT_FALSE(pipe->hasGeometry());
    pipe->setVisibleRange(0.0f, 1.0f);
    // There is nothing to assert afterwards; the call only has to return normally without buffers
    // to draw from.
    pipe->draw();
}

std::string contentEffect(const std::string& file)
{
    // A missing file gives an empty string, which the caller asserts on before compiling.
    std::ifstream in(std::string(VORNA_SOURCE_DIR) + "/content/effects/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line through the pack's "ThinLine" technique: lit from point range start on, dark before.
// Row 15's centre is y = 1/32 in clip space.
TEST_F(DrawablesRender, PathLineDrawsItsVisibleStripWithThinLine)
{
    // At y = 0 the line would run along the border between rows 15 and 16, and which of them
    // lights up would depend on the rasteriser. Through the centre of row 15 the answer is clear.
    SplinePath path = acrossScreen(1.0f / 32.0f);
    auto line = PathLine::create(*device, 64, path);
    ASSERT_TRUE(line->hasGeometry());
    const std::string source = contentEffect("thinline_fx.cpp");
    ASSERT_FALSE(source.empty()) << "content/effects/thinline_fx.cpp is missing";
    auto effect = compile(source, "thinline_fx.cpp");
    ASSERT_TRUE(effect);
    effect->setMatrix("WorldMatrix", math::Matrix4::identity());
    effect->setMatrix("WorldViewProj", math::Matrix4::identity());
    effect->setVector("vDiffuse", {1.0f, 1.0f, 1.0f, 1.0f});

    // The range runs past the end of the path, so the right half is lit. Column 8 lies before its
    // start, and row 8 checks that nothing is drawn away from the line.
    line->setVisibleRange(0.5f, 1.0f);
    render(*effect, "ThinLine", [&] { line->draw(); });
    EXPECT_TRUE(lit(24, 15));
    EXPECT_FALSE(lit(8, 15));
    EXPECT_FALSE(lit(24, 8));

    // Length 0 must hide the line even though its start is unchanged. render clears first, so
    // pixels of the previous draw can't be mistaken for this one.
    line->setVisibleRange(0.5f, 0.0f);
    render(*effect, "ThinLine", [&] { line->draw(); });
    EXPECT_FALSE(lit(24, 15));
}

TEST_F(DrawablesRender, PathLineBuffersHoldPointsAndSixteenBitIndices)
{
    SplinePath path = acrossScreen(0.0f);
    auto line = PathLine::create(*device, 10, path);
    ASSERT_TRUE(line->hasGeometry());
    ASSERT_EQ(line->indexBuffer()->format(), gfx::IndexFormat::Index16);
    // Ten indices of 2 bytes each.
    ASSERT_EQ(line->indexBuffer()->size(), 20u);
    const auto* index = static_cast<const std::uint16_t*>(line->indexBuffer()->lock());
    for (std::uint16_t i = 0; i < 10; ++i) {
        // The points are used in path order without repeats, so every index equals its position.
        EXPECT_EQ(index[i], i);
    }
    line->indexBuffer()->unlock();
    const auto points = pathLinePoints(path, 10);
    // 10 points of 16 bytes make the 160 bytes compared below; the fatal size check keeps memcmp
    // within the buffer.
    ASSERT_EQ(line->vertexBuffer()->size(), 10u * 16u);
    EXPECT_EQ(std::memcmp(line->vertexBuffer()->lock(), points.data(), 160), 0);
    line->vertexBuffer()->unlock();
}

TEST_F(DrawablesRender, PathLineBeyondSixteenBitIndicesIsRefused)
{
    SplinePath path = acrossScreen(0.0f);
    // create still returns an object when it refuses, and hasGeometry tells the outcome. Testing
    // maxPoints as well as one more pins the limit exactly, so a bound that is off by one fails on
    // one side.
    EXPECT_FALSE(PathLine::create(*device, PathLine::maxPoints + 1, path)->hasGeometry());
    EXPECT_TRUE(PathLine::create(*device, PathLine::maxPoints, path)->hasGeometry());
}

}  // namespace
