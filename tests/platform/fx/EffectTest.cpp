/*
 * Compiles effects on a real device, draws with them and reads pixels back, so parser, shader
 * translation, parameters and state handling are tested together. EffectFixture supplies the
 * common path: compile a source, bind a quad, run begin, then beginPass, draw and endPass for each
 * pass, and finally end. Parameters are set before that sequence, or followed by commitChanges
 * within a pass. Expected colours are chosen so that a value landing in the wrong place changes
 * the pixel.
 */
#include "DeviceFixture.h"

#include "platform/fx/CompiledEffect.h"
#include "platform/fx/Effect.h"
#include "platform/fx/TechniqueObserver.h"

using namespace vorna;
using namespace vorna::gfx;

namespace {

// The loading ring's effect, exactly as the program carries it.
const std::string loadingBarSource =
    "struct iPS { float4 Position : POSITION; float4 TexCoord : TEXCOORD0;};struct oPS { float4 Colour : COLOR; }; "
    "struct iVS { float4 Position : POSITION; float4 TexCoord : TEXCOORD0;}; oPS PS( in iPS In ) {oPS Out = (oPS)0; "
    "Out.Colour = 1; return Out;}iPS VS(in iVS In){iPS Out = (iPS)0; Out.TexCoord = In.TexCoord;Out.Position = "
    "In.Position;return Out;} technique LoadingBar { pass P0{VertexShader = compile vs_1_1 VS();PixelShader  = "
    "compile ps_2_0 PS();CullMode = None;FillMode = Solid;ZEnable = True;ZWriteEnable = True;AlphaBlendEnable = "
    "False;}}";

// A pass-through vertex stage and a pixel stage computing `colour` from `In` (with TexCoord and
// Colour inputs) and the given globals.
std::string simpleEffect(const std::string& globals, const std::string& colour, const std::string& states = "")
{
    return globals + R"(
struct VsIn { float4 Position : POSITION; float4 TexCoord : TEXCOORD0; float4 Colour : COLOR0; };
struct VsOut { float4 Position : POSITION; float4 TexCoord : TEXCOORD0; float4 Colour : COLOR0; };
VsOut VS(VsIn In) { VsOut Out; Out.Position = In.Position; Out.TexCoord = In.TexCoord; Out.Colour = In.Colour; return Out; }
float4 PS(VsOut In) : COLOR { return )" + colour + R"(; }
technique Main { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); )" + states + R"( } }
)";
}

class EffectFixture : public DeviceFixture {
public:
    // A failed compile is recorded here but still returns null, so callers must test the pointer
    // before using it.
    std::unique_ptr<fx::Effect> compile(const std::string& source, const std::string& name = "test.fx")
    {
        std::string error;
        auto effect = fx::Effect::create(*device, source, name, error);
        EXPECT_TRUE(effect) << error;
        return effect;
    }

    // Draws the quad with every pass of the effect's current technique.
    void draw(fx::Effect& effect, const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& indices,
              PrimitiveType type = PrimitiveType::TriangleFan, std::uint32_t primitives = 2)
    {
        // The order matters: begin yields the number of passes, each draw lies between beginPass
        // and endPass, and end closes the technique. The default fan of two primitives turns
        // indices 0, 1, 2, 3 into triangles 0-1-2 and 0-2-3. A failing ASSERT leaves only this
        // helper; the calling test goes on.
        bindGeometry(vertices, indices, nullptr);
        const std::uint32_t passes = effect.begin();
        ASSERT_GT(passes, 0u);
        for (std::uint32_t p = 0; p < passes; ++p) {
            ASSERT_TRUE(effect.beginPass(p));
            ASSERT_TRUE(device->drawIndexedPrimitive(type, 0, 0, static_cast<std::uint32_t>(vertices.size()), 0, primitives));
            effect.endPass();
        }
        effect.end();
    }

    void clear(std::uint32_t colour = 0xFF000000)
    {
        ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, colour, 1.0f, 0));
    }

    // Compiles the source, draws a full-screen quad with it on black and reads the centre.
    Rgba drawFullScreen(const std::string& source)
    {
        auto effect = compile(source);
        // ASSERT macros need a void function, so a failure, already recorded by compile, returns a
        // default colour instead.
        if (!effect) {
            return {};
        }
        clear();
        draw(*effect, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
        return backBufferPixel(16, 16);
    }
};

}  // namespace

TEST_F(EffectFixture, LoadingBarCompilesUnchangedAndDrawsAWhiteStripWithItsStates)
{
    auto effect = compile(loadingBarSource, "LoadingBar");
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->techniqueByName("LoadingBar"), 0);
    ASSERT_TRUE(effect->setTechnique("LoadingBar"));

    // The ring's layout: float4 position and a D3DCOLOR, 20 bytes.
    struct RingVertex {
        float x, y, z, w;
        std::uint32_t colour;
    };
    // A strip segment from the top, wound counter-clockwise: only CullMode = None shows it.
    const RingVertex ring[4] = {{-0.5f, 0.9f, 0, 1, 0xFFFFFFFF}, {-0.5f, 0.6f, 0, 1, 0xFFFFFFFF},
                                {0.5f, 0.9f, 0, 1, 0xFFFFFFFF}, {0.5f, 0.6f, 0, 1, 0xFFFFFFFF}};
    auto vb = device->createVertexBuffer(sizeof ring, Usage::Dynamic);
    std::memcpy(vb->lock(), ring, sizeof ring);
    vb->unlock();
    auto ib = device->createIndexBuffer(8, Usage::WriteOnly, IndexFormat::Index16);
    const std::uint16_t indices[4] = {0, 1, 2, 3};
    std::memcpy(ib->lock(), indices, sizeof indices);
    ib->unlock();
    // The vertices carry position and colour but no TEXCOORD0, which the vertex shader reads.
    // Drawing must work all the same, and the white comes from the pixel shader, not from the
    // vertex colour.
    device->setVertexDeclaration(device->createVertexDeclaration(
        {{0, 0, VertexType::Float4, VertexUsage::Position, 0}, {0, 16, VertexType::Color, VertexUsage::Color, 0}}));
    device->setStreamSource(0, vb, 0, 20);
    device->setIndices(ib);

    clear();
    ASSERT_EQ(effect->begin(), 1u);
    ASSERT_TRUE(effect->beginPass(0));
    // The state of the pass must be on the device while the pass is open; after end the earlier
    // value has to be back, as checked below.
    EXPECT_EQ(device->getRenderState(RenderState::CullMode), stateValue(CullMode::None));
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleStrip, 0, 0, 4, 0, 2));
    effect->endPass();
    effect->end();
    EXPECT_EQ(device->getRenderState(RenderState::CullMode), stateValue(CullMode::CounterClockwise));
    // The strip spans 0.6 to 0.9 in clip space, rows 2 to 6 of the 32, so row 3 is inside it and
    // the centre stays black.
    EXPECT_EQ(backBufferPixel(16, 3), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(backBufferPixel(16, 16), (Rgba{0, 0, 0, 255}));
}

TEST_F(EffectFixture, PixelInputsDeclaredInAnotherOrderMeetTheirVertexOutputsBySemantic)
{
    const std::string source = R"(
struct VsOut { float4 Position : POSITION; float4 A : TEXCOORD0; float4 B : COLOR0; float4 C : TEXCOORD3; };
struct PsIn { float4 C : TEXCOORD3; float4 B : COLOR0; float4 A : TEXCOORD0; };
VsOut VS(float4 p : POSITION) { VsOut o; o.Position = p; o.A = float4(1, 0, 0, 0); o.B = float4(0, 0, 1, 0); o.C = float4(0, 0.5, 0, 0); return o; }
float4 PS(PsIn i) : COLOR { return float4(i.A.x, i.C.y, i.B.z, 1); }
technique T { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
    // Red needs A.x = 1, green C.y = 0.5 and blue B.z = 1. Were the inputs matched by order of
    // declaration, A and C would change places and both red and green would read 0.
    const Rgba colour = drawFullScreen(source);
    EXPECT_EQ(colour.r, 255);
    // Half of 255 is 127.5, which may round either way.
    EXPECT_NEAR(colour.g, 128, 1);
    EXPECT_EQ(colour.b, 255);
}

TEST_F(EffectFixture, PixelInputsOfOtherSizesOrNeverWrittenReadAsDirect3DGivesThem)
{
    const std::string source = R"(
struct VsOut { float4 Position : POSITION; float2 A : TEXCOORD0; float4 B : TEXCOORD1; };
VsOut VS(float4 p : POSITION) { VsOut o; o.Position = p; o.A = float2(0.5, 0); o.B = float4(1, 0, 0, 0); return o; }
float4 PS(float4 a : TEXCOORD0, float b : TEXCOORD1, float4 c : COLOR1) : COLOR { return float4(a.x, a.w, b + c.x + a.z, 1); }
technique T { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
    // A holds two components, so a reads as (0.5, 0, 0, 1): red is 0.5 and green, from a.w, is 1.
    // Blue adds b = 1, taken from the x of a float4, to c.x and a.z, which must both be 0.
    const Rgba colour = drawFullScreen(source);
    EXPECT_NEAR(colour.r, 128, 1);
    EXPECT_EQ(colour.g, 255) << "a missing w reads 1";
    EXPECT_EQ(colour.b, 255) << "missing z and an unwritten input read 0";
}

// One way to declare the matrix and apply it. A float4x3 yields only three components, so its
// transform has to append w = 1 itself.
struct MatrixCase {
    const char* name;
    const char* declaration;
    const char* transform;  // of float4 p by WorldViewProj, giving the clip position
};

class MatrixTest : public EffectFixture, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(MatrixTest, MatricesAreRowVectorTransformsAsD3DXUploadsThem)
{
    const std::string source = std::string(GetParam().declaration) + R"(
float4 VS(float4 p : POSITION) : POSITION { return )" + GetParam().transform + R"(; }
float4 PS() : COLOR { return float4(1, 0, 0, 1); }
technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
    auto effect = compile(source);
    ASSERT_TRUE(effect);
    // The translation sits in the fourth row: the small quad at the centre moves right and up.
    effect->setMatrix("WorldViewProj", math::translation(0.5f, 0.25f, 0.0f));
    clear();
    // The quad covers about pixels 13 to 18 around the centre; moved by (0.5, 0.25) it covers
    // columns 21 to 26 and rows 9 to 14. So (24, 12) turns red and (16, 16) stays black. With a
    // transposed matrix the offsets would end up in w, and the quad would stay over the centre.
    draw(*effect, quad(-0.2f, 0.2f, 0.2f, -0.2f, 0.5f, 0), {0, 1, 2, 3});
    EXPECT_EQ(backBufferPixel(24, 12), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(backBufferPixel(16, 16), (Rgba{0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    Types, MatrixTest,
    ::testing::Values(MatrixCase{"Float4x4", "float4x4 WorldViewProj;", "mul(p, WorldViewProj)"},
                      MatrixCase{"Float4x3", "float4x3 WorldViewProj;", "float4(mul(p, WorldViewProj), 1)"},
                      MatrixCase{"RowMajor", "row_major float4x4 WorldViewProj;", "mul(p, WorldViewProj)"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(EffectFixture, ArraysVectorsAndRawValuesLandInTheirElements)
{
    auto effect = compile(simpleEffect("float w[3]; float4 v[2]; float3 t; float s;",
                                       "float4(w[1], v[1].y, w[2] + t.z, s)"));
    ASSERT_TRUE(effect);
    // Only the element that the shader reads has the expected value: w[1] = 1 gives red, v[1].y =
    // 0.5 green, and w[2] + t.z = 0.25 + 0.25 blue. The elements around them differ, so a wrong
    // stride shows: in a constant buffer every array element takes 16 bytes, though the caller's
    // floats are packed.
    const float weights[3] = {0.1f, 1.0f, 0.25f};
    effect->setFloatArray("w", weights, 3);
    const math::Vector4 vectors[2] = {{1, 1, 1, 1}, {0, 0.5f, 0, 0}};
    effect->setVectorArray("v", vectors, 2);
    effect->setVector("t", {9, 9, 0.25f, 9});
    effect->setFloat("s", 1.0f);
    // Setting a name the effect doesn't have must do no harm and must not create it.
    effect->setFloat("noSuchParameter", 3.0f);
    EXPECT_FALSE(effect->hasParameter("noSuchParameter"));
    clear();
    draw(*effect, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    Rgba colour = backBufferPixel(16, 16);
    EXPECT_EQ(colour.r, 255);
    EXPECT_NEAR(colour.g, 128, 1);
    EXPECT_NEAR(colour.b, 128, 1);

    // Raw values are packed floats, one element after another.
    const float packed[8] = {0, 0, 0, 0, 0, 1.0f, 0, 0};
    // Index 5 is the y of the second vector, so green rises from half to full.
    effect->setValue("v", packed, sizeof packed);
    draw(*effect, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    colour = backBufferPixel(16, 16);
    EXPECT_EQ(colour.g, 255);
}

// WebGL refuses to draw when the bound constant buffer is smaller than the block size the
// driver reports, which Mesa rounds up to whole 16-byte rows: globals ending inside a row must
// still get a buffer covering it.
TEST_F(EffectFixture, ConstantBuffersCoverTheBlockSizeTheDriverReports)
{
    const std::pair<const char*, const char*> cases[] = {
        {"float4 v[2]; float2 t;", "float4(v[1].xy, t)"},
        {"float4x4 m; float s;", "mul(In.Colour, m) * s"},
        {"float3 c;", "float4(c, 1)"},
    };
    for (const auto& [globals, colour] : cases) {
        SCOPED_TRACE(globals);
        std::string error;
        const auto compiled = fx::compileEffect(*device, simpleEffect(globals, colour), error);
        ASSERT_TRUE(compiled) << error;
        // The globals take 40, 68 and 12 bytes, which must become 48, 80 and 16.
        EXPECT_EQ(compiled->uniforms.size % 16, 0u);
        EXPECT_EQ(compiled->initialConstants.size(), compiled->uniforms.size);
        for (const fx::CompiledPass& pass : compiled->techniques.at(0).passes) {
            // Zero would mean that the shader dropped the globals, and the comparison below would
            // then prove nothing.
            EXPECT_GT(pass.program->uniformBlockSize(), 0u);
            EXPECT_GE(compiled->uniforms.size, pass.program->uniformBlockSize());
        }
    }
}

TEST_F(EffectFixture, InitialValuesApplyAndEachEffectKeepsItsOwnParameters)
{
    const std::string source = simpleEffect("float4 tint = {0, 1, 0, 1}; float level = 0.5;", "tint * level");
    auto first = compile(source);
    auto second = compile(source);
    ASSERT_TRUE(first && second);
    first->setVector("tint", {1, 0, 0, 1});
    first->setFloat("level", 1.0f);

    clear();
    // Draws the untouched effect after the other one, built from the same source, was changed.
    // Green at 1 * 0.5 shows its initial values; any red would mean that the two share parameters.
    draw(*second, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    const Rgba initial = backBufferPixel(16, 16);
    EXPECT_EQ(initial.r, 0);
    EXPECT_NEAR(initial.g, 128, 1);

    draw(*first, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    EXPECT_EQ(backBufferPixel(16, 16), (Rgba{255, 0, 0, 255}));
}

TEST_F(EffectFixture, ParametersChangedInsideAPassNeedCommitChanges)
{
    auto effect = compile(simpleEffect("float4 tint;", "tint"));
    ASSERT_TRUE(effect);
    // The draw helper opens and closes the pass itself, so the steps are spelled out here to
    // change a parameter in between.
    bindGeometry(quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3}, nullptr);
    clear();
    effect->setVector("tint", {1, 0, 0, 1});
    effect->begin();
    effect->beginPass(0);
    effect->setVector("tint", {0, 0, 1, 1});
    // Still drawn in red: beginPass has sent the values, and the new tint waits for commitChanges.
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    EXPECT_EQ(backBufferPixel(16, 16), (Rgba{255, 0, 0, 255}));
    effect->commitChanges();
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    EXPECT_EQ(backBufferPixel(16, 16), (Rgba{0, 0, 255, 255}));
    effect->endPass();
    effect->end();
}

TEST_F(EffectFixture, SamplersTakeTheirTextureParameterAndStates)
{
    const std::string source = simpleEffect(R"(
texture BaseTexture;
texture3D Volume;
sampler2D baseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; };
sampler volumeSampler = sampler_state { Texture = (Volume); MagFilter = Point; MinFilter = Point; };
)", "tex2D(baseSampler, In.TexCoord.xy * 2) + tex3D(volumeSampler, float3(0.5, 0.5, 0.75))");
    auto effect = compile(source);
    ASSERT_TRUE(effect);
    // Coordinates are doubled in the shader, so the two texels fill the left half of the screen, 8
    // pixels each. Pixel 4 samples at u = 0.28, the red texel; pixel 28 at 1.78, beyond the edge.
    const TexturePtr texture = device->createTexture(2, 1, 1, 0, Format::A8R8G8B8);
    const std::uint32_t texels[2] = {0xFFFF0000, 0xFF000000};
    texture->upload(0, reinterpret_cast<const std::uint8_t*>(texels));
    const VolumeTexturePtr volume = device->createVolumeTexture(1, 1, 2, 1, 0, Format::A8R8G8B8);
    LockedBox box = volume->lock(0);
    // The depth coordinate 0.75 lies in the second slice, which is blue; the white first slice
    // would show up as green in both pixels.
    const std::uint32_t slices[2] = {0xFFFFFFFF, 0xFF0000FF};
    // One copy fills both slices, which relies on them lying 4 bytes apart.
    std::memcpy(box.bits, slices, sizeof slices);
    volume->unlock(0);
    effect->setTexture("BaseTexture", texture);
    effect->setTexture("Volume", volume);

    clear();
    draw(*effect, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    // Left quarter: red texel plus the blue slice; beyond the texture, clamping repeats black.
    EXPECT_EQ(backBufferPixel(4, 16), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(backBufferPixel(28, 16), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(device->getSamplerState(0, SamplerState::AddressU), stateValue(TextureAddress::Wrap))
        << "end restores sampler states";
}

TEST_F(EffectFixture, AlphaTestAndBlendStatesComeFromThePass)
{
    auto discard = compile(simpleEffect("", "float4(1, 0, 0, 0.25)",
                                        "AlphaTestEnable = True; AlphaFunc = Greater; AlphaRef = 0x80;"));
    auto blend = compile(simpleEffect("", "float4(1, 0, 0, 0.5)",
                                      "AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; "
                                      "BlendOp = Add; ZWriteEnable = false; ColorWriteEnable = Red | Green | Blue;"));
    ASSERT_TRUE(discard && blend);
    clear(0xFF0000FF);
    draw(*discard, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    // An alpha of 0.25 is about 64 and fails the test against 128, so the blue of the clear
    // remains.
    EXPECT_EQ(backBufferPixel(16, 16), (Rgba{0, 0, 255, 255}));
    draw(*blend, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    // Source alpha 0.5 mixes half red with half of the blue already there.
    const Rgba mixed = backBufferPixel(16, 16);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 127, 1);
    // Blending was on only for the pass; end has to put the device state back.
    EXPECT_EQ(device->getRenderState(RenderState::AlphaBlendEnable), 0u);
}

// Every text in mentions must occur in the error, besides the name of the effect, which the test
// checks for all cases.
struct BrokenCase {
    const char* name;
    std::string source;
    std::vector<std::string> mentions;
};

class BrokenEffectTest : public EffectFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenEffectTest, FailsWithAMessageNamingWhereAndWhat)
{
    std::string error;
    EXPECT_FALSE(fx::Effect::create(*device, GetParam().source, "broken_fx.cpp", error));
    EXPECT_NE(error.find("broken_fx.cpp"), std::string::npos) << error;
    for (const std::string& mention : GetParam().mentions) {
        EXPECT_NE(error.find(mention), std::string::npos) << "'" << mention << "' missing from: " << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenEffectTest,
    ::testing::Values(
        BrokenCase{"HlslError", simpleEffect("", "undefinedThing"), {"technique 'Main'", "undefinedThing", "line 5"}},
        BrokenCase{"MissingEntry",
                   "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
                   "technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 Nope(); } }",
                   {"technique 'T'", "Nope"}},
        BrokenCase{"UnknownState", simpleEffect("", "1", "ZEnable = True;\n BlurEnable = True;"), {"BlurEnable", "line 7"}},
        BrokenCase{"BadStateValue", simpleEffect("", "1", "CullMode = Sideways;"), {"Sideways", "CullMode"}},
        BrokenCase{"UnclosedTechnique", "technique T { pass P0 { ZEnable = True; ", {"line 1"}},
        BrokenCase{"PassWithoutShaders", "technique T { pass P0 { ZEnable = True; } }", {"vertex and a pixel shader"}},
        BrokenCase{"Empty", "technique", {"line 1"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(EffectFixture, EffectsWithoutTechniquesHaveNoPasses)
{
    auto effect = compile("float4 unused;");
    ASSERT_TRUE(effect);
    // No passes is a valid result and not an error: a loop over the passes then simply draws
    // nothing.
    EXPECT_EQ(effect->begin(), 0u);
    EXPECT_EQ(effect->techniqueByName("Anything"), -1);
    EXPECT_FALSE(effect->setTechnique("Anything"));
}

TEST_F(EffectFixture, CreatingAnEffectLeavesTheDeviceAsItWas)
{
    const TexturePtr texture = device->createTexture(8, 8, 1, Usage::RenderTarget, Format::A8R8G8B8);
    const SurfacePtr target = texture->surfaceLevel(0);
    ASSERT_TRUE(device->setRenderTarget(0, target));
    // Target, viewport, declaration and cull mode are all set to something the compile would have
    // to disturb to be noticed. The effect itself asks for CullMode = None, so a state leaking out
    // of it would replace Clockwise.
    const Viewport viewport{2, 2, 4, 4, 0.0f, 1.0f};
    device->setViewport(viewport);
    ASSERT_TRUE(device->clear(ClearFlag::Target, 0xFF00FF00, 1.0f, 0));
    device->setVertexDeclaration(declaration);
    device->setRenderState(RenderState::CullMode, CullMode::Clockwise);

    // A source no other test compiles, so its programs are built here.
    auto effect = compile(simpleEffect("float builtHereOnly;", "float4(1, 0, 0, 1)", "CullMode = None;"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(device->getRenderTarget(0), target);
    EXPECT_EQ(device->getViewport(), viewport);
    EXPECT_EQ(device->getVertexDeclaration(), declaration);
    EXPECT_EQ(device->getRenderState(RenderState::CullMode), stateValue(CullMode::Clockwise));
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->readSurface(*target, rgba));
    // Pixel (3, 3) lies inside the 4 by 4 viewport at (2, 2) that was cleared to green, so
    // building the programs must not have drawn over it.
    EXPECT_EQ(pixel(rgba, 3, 3, 8), (Rgba{0, 255, 0, 255}));
}

TEST_F(EffectFixture, AnObserverHearsEveryTechniqueBeginAndEndWhileItIsSet)
{
    struct Log final : fx::TechniqueObserver {
        std::vector<std::string> heard;
        void techniqueBegins(const std::string& effect, const std::string& technique) override
        {
            heard.push_back(effect + " " + technique);
        }
        void techniqueEnds() override { heard.push_back("end"); }
    } log;
    auto effect = compile(simpleEffect("", "In.Colour"), "steps.fx");
    ASSERT_TRUE(effect);
    ASSERT_TRUE(effect->setTechnique("Main"));
    // The observer is a plain pointer to a local, so it has to be reset to null before log goes
    // out of scope. The second draw, made after that, must add nothing to the list.
    fx::observeTechniques(&log);
    draw(*effect, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    effect->end();  // a second end without a begin is not a step
    fx::observeTechniques(nullptr);
    draw(*effect, quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3});
    EXPECT_EQ(log.heard, (std::vector<std::string>{"steps.fx Main", "end"}));
}
