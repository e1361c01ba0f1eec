#include "HiddenDevice.h"
#include "SceneWorld.h"
#include "TestPack.h"
#include "engine/EffectPretranslation.h"
#include "engine/EffectSet.h"
#include "engine/MeshObject.h"
#include "engine/PackAssets.h"
#include "pack/ResourcePack.h"
#include "platform/fx/CompiledEffect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace vorna;

namespace {

constexpr const char* whiteEffect = R"(
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR { return 1; }
technique White { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// Two triangles of a quad, no normals and no materials.
constexpr const char* quadModel = R"(xof 0303txt 0032
Frame Quad {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Mesh {
    4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
    2; 3;0,1,2;, 3;0,2,3;;
    MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }
  }
}
)";

// Full-screen quads in a hierarchy: the root's own mesh, then child A (which has child C) and
// A's sibling S. Each quad's u says which one it is; depth testing is off, so the last drawn
// covers the others.
std::string layeredQuad(const char* u)
{
    return std::string("Mesh { 4; -1;-1;0;, 1;-1;0;, 1;1;0;, -1;1;0;; 2; 3;0,1,2;, 3;0,2,3;;\n"
                       "  MeshTextureCoords { 4; ") +
           u + ";0;, " + u + ";0;, " + u + ";0;, " + u + ";0;; } }\n";
}

const std::string layeredModel = "xof 0303txt 0032\nFrame R {\n" + layeredQuad("0.1") + "Frame A {\n" +
                                 layeredQuad("0.3") + "Frame C {\n" + layeredQuad("0.9") + "}\n}\nFrame S {\n" +
                                 layeredQuad("0.6") + "}\n}\n";

constexpr const char* layerEffect = R"(
struct VertexOut { float4 position : POSITION; float2 uv : TEXCOORD0; };
VertexOut VS(float4 p : POSITION, float4 uv : TEXCOORD0)
{
    VertexOut o;
    o.position = float4(p.xy, 0.5, 1);
    o.uv = uv.xy;
    return o;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR { return float4(uv.x, 0, 0, 1); }
technique Layers { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
                             ZEnable = False; CullMode = None; } }
)";

// Places the unit quad by `offset` and paints it with `shade` (per object) and `level` (shared);
// the second vertex shader places it one quad width further right.
constexpr const char* placedShaders = R"(
float4 offset;
float4 shade;
float4 level;
float4 VS(float4 p : POSITION) : POSITION { return float4(p.x + offset.x, p.y * 2 - 1, 0.5, 1); }
float4 VSRight(float4 p : POSITION) : POSITION { return float4(p.x + offset.x + 1, p.y * 2 - 1, 0.5, 1); }
float4 PS() : COLOR { return float4(shade.x, level.x, 0, 1); }
)";

const std::string placedEffect = std::string(placedShaders) + R"(
technique Placed { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
                             ZEnable = False; CullMode = None; } }
)";

// The same placing in two passes, the second on the right: which object's first pass ends up on
// the right half tells whether an object ran all its passes before the next.
const std::string placedTwiceEffect = std::string(placedShaders) + R"(
technique PlacedTwice {
    pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
              ZEnable = False; CullMode = None; }
    pass P1 { VertexShader = compile vs_3_0 VSRight(); PixelShader = compile ps_3_0 PS();
              ZEnable = False; CullMode = None; }
}
)";

class PackLoadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        device = test::createHiddenDevice(64, 64, error);
        ASSERT_NE(device, nullptr) << error;
        pack.load(makeTestPack({{"white_fx.cpp", whiteEffect},
                                {"broken_fx.cpp", "technique { nonsense"},
                                {"quad.X", quadModel},
                                {"layers.X", layeredModel},
                                {"layers_fx.cpp", layerEffect},
                                {"placed_fx.cpp", placedEffect},
                                {"placed_twice_fx.cpp", placedTwiceEffect}}));
        steps = 0;
        assets = std::make_unique<PackAssets>(*device, pack, progress);
    }

    std::unique_ptr<gfx::Device> device;
    int steps = 0;
    pack::ResourcePack pack{[this] { ++steps; }};
    test::CountingProgress progress;  // the loading steps of the assets themselves
    std::unique_ptr<PackAssets> assets;
};

}  // namespace

TEST_F(PackLoadersTest, EffectSetHandsOutHandlesForSuccessfulAddsOnly)
{
    EffectSet effects(*assets);
    EffectId first, second, missing, broken, third;
    EXPECT_TRUE(effects.add("white_fx.cpp", first).ok());
    EXPECT_TRUE(effects.add("white_fx.cpp", second).ok());
    EXPECT_NE(effects.effect(first), effects.effect(second));  // every add compiles its own copy

    const LoadResult notThere = effects.add("missing_fx.cpp", missing);
    ASSERT_FALSE(notThere.ok());
    EXPECT_EQ(notThere.code(), 1);
    EXPECT_EQ(notThere.error().describe(), "effect \"missing_fx.cpp\" is not in the data pack");
    const LoadResult notCompiled = effects.add("broken_fx.cpp", broken);
    ASSERT_FALSE(notCompiled.ok());
    const std::string& why = notCompiled.error().detail;
    EXPECT_EQ(why.rfind("failed to compile: ", 0), 0u) << why;
    EXPECT_GT(why.size(), std::string("failed to compile: ").size()) << why;  // the compiler's words follow
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    EXPECT_FALSE(missing.valid());
    EXPECT_FALSE(broken.valid());

    EXPECT_TRUE(effects.add("white_fx.cpp", third).ok());
    EXPECT_EQ(effects.size(), 3u);  // the failures appended nothing
    EXPECT_NE(effects.effect(third), nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(steps, 3);  // one loading step per compiled effect

    fx::Effect* effect = nullptr;
    EXPECT_EQ(effects.begin(first, "White", effect), 1u);
    EXPECT_EQ(effect, effects.effect(first));
    effects.end(first);
    EXPECT_EQ(effects.begin(first, "NoSuchTechnique", effect), 0u);
    EXPECT_EQ(effects.begin(EffectId{}, "White", effect), 0u);
    EXPECT_EQ(effect, nullptr);

    effects.clear();
    EXPECT_EQ(effects.size(), 0u);
    EXPECT_EQ(effects.effect(first), nullptr);
    effects.clear();
}

TEST_F(PackLoadersTest, AnEffectTableStopsAtItsFirstFailureAndNamesIt)
{
    EffectSet effects(*assets);
    EffectId before, failing, after;
    const LoadResult loaded =
        effects.add({{before, "white_fx.cpp"}, {failing, "missing_fx.cpp"}, {after, "white_fx.cpp"}});
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind, LoadError::Kind::Effect);
    EXPECT_EQ(loaded.error().name, "missing_fx.cpp");
    EXPECT_NE(effects.effect(before), nullptr);
    EXPECT_FALSE(failing.valid());
    EXPECT_FALSE(after.valid());  // never tried
    EXPECT_EQ(effects.size(), 1u);

    EXPECT_TRUE(effects.add({{after, "white_fx.cpp"}}).ok());
    EXPECT_NE(effects.effect(after), nullptr);
}

TEST_F(PackLoadersTest, MeshesAreLoadedOnceAndSharedByName)
{
    MeshObject* first = assets->mesh("quad.X");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(steps, 1);           // the pack counts the object it made,
    EXPECT_EQ(progress.steps, 1);  // the assets the reading of the model
    EXPECT_EQ(assets->mesh("quad.X"), first);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(progress.steps, 1);

    // Normals were computed (the file has none) and the grey default material was given.
    MeshObjectContainer* container = first->firstContainer();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->textures.size(), 1u);
    EXPECT_EQ(container->textures[0], nullptr);
    EXPECT_FLOAT_EQ(container->materials[0].diffuse.x, 0.5f);
    std::vector<float> positions, extras;
    EXPECT_EQ(first->readVertices(positions, extras), 4u);
    EXPECT_FLOAT_EQ(positions[3], 1.0f);  // vertex 1 at x = 1, file order kept

    MeshObject* missing = assets->mesh("nothing.X");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->root(), nullptr);
    EXPECT_EQ(progress.steps, 1);  // nothing was read
}

TEST_F(PackLoadersTest, AFrameDrawsItsMeshesThenItsSiblingsThenItsChildren)
{
    MeshObject* model = assets->mesh("layers.X");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->root(), nullptr);
    EffectSet effects(*assets);
    EffectId index;
    ASSERT_TRUE(effects.add("layers_fx.cpp", index).ok());

    ASSERT_TRUE(device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0));
    fx::Effect* effect = nullptr;
    ASSERT_EQ(effects.begin(index, "Layers", effect), 1u);
    effects.beginPass(index, 0);
    model->draw(*effect);
    effects.endPass(index);
    effects.end(index);

    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->readBackBuffer(rgba));
    // R, A, S, then A's child C: C's quad is on top (children before siblings would leave S's).
    EXPECT_NEAR(rgba[(32 * 64 + 32) * 4], 0.9 * 255, 2);
}

TEST_F(PackLoadersTest, EffectsAreTranslatedAheadForTheLoader)
{
    // A source no other test translates, so the cache cannot know it beforehand.
    const std::string source = std::string(whiteEffect) + "// ahead\n";
    EXPECT_FALSE(fx::translationKnown(source));
    pack::ResourcePack ahead;
    ahead.load(makeTestPack({{"ahead_fx.cpp", source}, {"broken_fx.cpp", "technique { nonsense"}}));
    {
        EffectPretranslation translation(ahead.image().bytes(), {"missing_fx.cpp", "broken_fx.cpp", "ahead_fx.cpp"});
        translation.finish();
    }
    EXPECT_TRUE(fx::translationKnown(source));
}

// A single-pass technique draws its objects inside one pass, committing each one's values; a
// two-pass one draws each object whole before the next. Either way the picture is that of a
// loop of whole techniques: for the two-pass one, object 0's second pass lands on the right half
// and object 1's first pass covers it again (pass by pass, object 0's would be drawn last there).
TEST_F(PackLoadersTest, ObjectsOfOneTechniqueEachDrawWithTheirOwnParameters)
{
    MeshObject* quad = assets->mesh("quad.X");
    ASSERT_NE(quad, nullptr);
    MeshObjectContainer* container = quad->firstContainer();
    ASSERT_NE(container, nullptr);
    struct Case {
        const char* file;
        const char* technique;
        std::uint32_t passes;
    };
    for (const auto& [file, technique, passes] :
         {Case{"placed_fx.cpp", "Placed", 1}, Case{"placed_twice_fx.cpp", "PlacedTwice", 2}}) {
        SCOPED_TRACE(technique);
        EffectSet effects(*assets);
        EffectId index;
        ASSERT_TRUE(effects.add(file, index).ok());
        fx::Effect* begun = nullptr;
        ASSERT_EQ(effects.begin(index, technique, begun), passes);
        effects.end(index);

        ASSERT_TRUE(device->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0));
        const float offsets[] = {-1.0f, 0.0f};
        const float shades[] = {0.25f, 0.75f};
        int setups = 0;
        // The draw bypasses the mesh's own commit: what it shows was committed by drawObjects.
        effects.drawObjects(
            index, technique, 2,
            [&](fx::Effect& effect) {
                ++setups;
                effect.setVector("level", {0.5f, 0, 0, 0});
            },
            [&](fx::Effect& effect, std::size_t i) {
                effect.setVector("offset", {offsets[i], 0, 0, 0});
                effect.setVector("shade", {shades[i], 0, 0, 0});
            },
            [&](fx::Effect&, std::size_t) { container->drawSubset(*device, 0); });
        EXPECT_EQ(setups, 1);

        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(device->readBackBuffer(rgba));
        for (const auto& [x, shade] : {std::pair{16, 0.25}, std::pair{48, 0.75}}) {
            const std::size_t pixel = (32 * 64 + static_cast<std::size_t>(x)) * 4;
            EXPECT_NEAR(rgba[pixel], shade * 255, 2) << "x " << x;
            EXPECT_NEAR(rgba[pixel + 1], 0.5 * 255, 2) << "x " << x;
        }
    }
}
