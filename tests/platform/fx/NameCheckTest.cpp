/*
 * These tests check that setting an undeclared parameter, texture or technique name on an effect
 * is reported, and that declared names stay quiet. The fixture switches name checking on before
 * each test with a callback that appends to a shared list, and tests compare that list, in order,
 * with the names they misspelled. Effects are compiled on the fixture's device, so device setup
 * has to come first. The checking switch lives outside the fixture, so teardown puts back its
 * earlier setting.
 */
#include "DeviceFixture.h"

#include "platform/fx/Effect.h"
#include "platform/fx/NameCheck.h"

#include <functional>

using namespace vorna;

namespace vorna::fx {

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to sit in
// the namespace of UnknownName. Without it a failed list comparison would not show readable names.
void PrintTo(const UnknownName& name, std::ostream* out)
{
    *out << name.effect << " " << static_cast<int>(name.kind) << " " << name.name;
}

}  // namespace vorna::fx

namespace {

// Each declaration covers one case: Unused is read by no shader, UnsampledTexture has no sampler,
// and bareSampler has no texture parameter behind it. Weights has two elements, matching the count
// the array setters pass.
const std::string boxSource = R"(
float4x4 WorldViewProj;
float4 Tint;
float Weights[2];
float Unused;
texture BaseTexture;
texture UnsampledTexture;
sampler2D baseSampler = sampler_state { Texture = <BaseTexture>; };
sampler2D bareSampler;
float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProj); }
float4 PS() : COLOR { return Tint * (Weights[0] + Weights[1]) + tex2D(baseSampler, 0) + tex2D(bareSampler, 0); }
technique Main { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";

class NameCheckFixture : public DeviceFixture {
public:
    void SetUp() override
    {
        // The device must exist before a test calls box().
        DeviceFixture::SetUp();
        // Saved before the switch is touched, otherwise teardown would restore the fixture's own
        // setting.
        checkedBefore = fx::effectNamesChecked();
        fx::checkEffectNames(true, [this](const fx::UnknownName& name) { reports.push_back(name); });
    }

    void TearDown() override
    {
        // Passing no callback also drops the one that captured this fixture, which would otherwise
        // be left pointing at a destroyed object.
        fx::checkEffectNames(checkedBefore);
        DeviceFixture::TearDown();
    }

    // Uses EXPECT because ASSERT macros cannot return from a function with a result. A failed
    // compile therefore yields a null pointer, and callers assert on it before use.
    std::unique_ptr<fx::Effect> box(const std::string& name = "box_fx.cpp")
    {
        std::string error;
        auto effect = fx::Effect::create(*device, boxSource, name, error);
        EXPECT_TRUE(effect) << error;
        return effect;
    }

    std::vector<fx::UnknownName> reports;
    bool checkedBefore = false;
};

// Every setter, given a name.
using Setter = std::function<void(fx::Effect&, const std::string&)>;
const math::Vector4 vectors[2] = {};
const float floats[4] = {};
// These six all report NameKind::Parameter. Textures and techniques have kinds of their own, so
// the tests call setTexture and setTechnique separately.
const std::vector<std::pair<const char*, Setter>> parameterSetters = {
    {"setMatrix", [](fx::Effect& e, const std::string& n) { e.setMatrix(n, math::Matrix4{}); }},
    {"setVector", [](fx::Effect& e, const std::string& n) { e.setVector(n, {}); }},
    {"setVectorArray", [](fx::Effect& e, const std::string& n) { e.setVectorArray(n, vectors, 2); }},
    {"setFloat", [](fx::Effect& e, const std::string& n) { e.setFloat(n, 1.0f); }},
    {"setFloatArray", [](fx::Effect& e, const std::string& n) { e.setFloatArray(n, floats, 2); }},
    {"setValue", [](fx::Effect& e, const std::string& n) { e.setValue(n, floats, sizeof floats); }},
};

}  // namespace

TEST_F(NameCheckFixture, DeclaredNamesAreNotReported)
{
    auto effect = box();
    ASSERT_TRUE(effect);
    for (const auto& [setter, set] : parameterSetters) {
        // Every setter meets every name, even where the types do not match, such as setFloat on
        // WorldViewProj. Only the name may decide whether something is reported.
        for (const char* name : {"WorldViewProj", "Tint", "Weights", "Unused"}) {
            set(*effect, name);
        }
    }
    // Texture parameters with and without a sampler, and a sampler that names no texture parameter.
    effect->setTexture("BaseTexture", nullptr);
    effect->setTexture("UnsampledTexture", nullptr);
    effect->setTexture("bareSampler", nullptr);
    EXPECT_TRUE(effect->setTechnique("Main"));
    EXPECT_EQ(reports, std::vector<fx::UnknownName>{});
}

TEST_F(NameCheckFixture, EverySetterReportsAnUndeclaredParameterWithItsEffectAndName)
{
    auto effect = box();
    ASSERT_TRUE(effect);
    for (const auto& [setter, set] : parameterSetters) {
        reports.clear();
        // The suffix gives each setter a name not used before, for example
        // WorldViewProjj_setFloat. With one shared name only the first setter would report, as
        // repeats are dropped.
        const std::string name = std::string("WorldViewProjj_") + setter;
        set(*effect, name);
        EXPECT_EQ(reports, (std::vector<fx::UnknownName>{{"box_fx.cpp", fx::NameKind::Parameter, name}})) << setter;
    }
}

TEST_F(NameCheckFixture, EachUnknownNameIsReportedOncePerEffectFile)
{
    auto effect = box();
    auto sameFile = box();
    auto otherFile = box("ball_fx.cpp");
    ASSERT_TRUE(effect && sameFile && otherFile);
    // Sixteen calls leave six reports. The first effect gives three, since setMatrix and setFloat
    // share one name and kind; sameFile and the second visit to effect add none, and the other
    // file name gives three more.
    for (fx::Effect* e : {effect.get(), sameFile.get(), effect.get(), otherFile.get()}) {
        e->setMatrix("WorldViewProjj", math::Matrix4{});
        e->setFloat("WorldViewProjj", 1.0f);
        e->setTexture("BaseTextur", nullptr);
        EXPECT_FALSE(e->setTechnique("Mian"));
    }
    EXPECT_EQ(reports, (std::vector<fx::UnknownName>{
                           {"box_fx.cpp", fx::NameKind::Parameter, "WorldViewProjj"},
                           {"box_fx.cpp", fx::NameKind::Texture, "BaseTextur"},
                           {"box_fx.cpp", fx::NameKind::Technique, "Mian"},
                           {"ball_fx.cpp", fx::NameKind::Parameter, "WorldViewProjj"},
                           {"ball_fx.cpp", fx::NameKind::Texture, "BaseTextur"},
                           {"ball_fx.cpp", fx::NameKind::Technique, "Mian"},
                       }));
    // Asking is not setting: queries of unknown names stay quiet.
    reports.clear();
    EXPECT_FALSE(effect->hasParameter("Unknown"));
    EXPECT_EQ(effect->techniqueByName("Unknown"), -1);
    EXPECT_EQ(reports, std::vector<fx::UnknownName>{});
}

TEST_F(NameCheckFixture, SwitchedOffNothingIsReportedAndSwitchingOnStartsAfresh)
{
    auto effect = box();
    ASSERT_TRUE(effect);
    effect->setFloat("Tnit", 1.0f);
    ASSERT_EQ(reports.size(), 1u);

    // The callback is still supplied, so the silence below comes from the switch and not from a
    // missing reporter.
    fx::checkEffectNames(false, [this](const fx::UnknownName& name) { reports.push_back(name); });
    EXPECT_FALSE(fx::effectNamesChecked());
    reports.clear();
    effect->setFloat("Tnit", 1.0f);
    effect->setMatrix("WorldViewProjj", math::Matrix4{});
    effect->setTexture("BaseTextur", nullptr);
    effect->setTechnique("Mian");
    EXPECT_EQ(reports, std::vector<fx::UnknownName>{});

    fx::checkEffectNames(true, [this](const fx::UnknownName& name) { reports.push_back(name); });
    // Tnit was already reported before the switch went off, so seeing it again shows that the
    // memory of reported names did not outlast switching off and on.
    effect->setFloat("Tnit", 1.0f);
    EXPECT_EQ(reports, (std::vector<fx::UnknownName>{{"box_fx.cpp", fx::NameKind::Parameter, "Tnit"}}));
}

TEST_F(NameCheckFixture, WithoutAReporterALineOnStandardErrorNamesTheEffectAndTheName)
{
    auto effect = box();
    ASSERT_TRUE(effect);
    // Replaces the fixture's callback with none while checking stays on, which sends reports to
    // standard error.
    fx::checkEffectNames(true);
    testing::internal::CaptureStderr();
    effect->setMatrix("WorldViewProjj", math::Matrix4{});
    // The repeat adds no line: four calls give three lines, and the exact comparison would also
    // fail on any other output captured meanwhile.
    effect->setMatrix("WorldViewProjj", math::Matrix4{});
    effect->setTexture("BaseTextur", nullptr);
    effect->setTechnique("Mian");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vorna: effect \"box_fx.cpp\" has no parameter \"WorldViewProjj\"\n"
              "vorna: effect \"box_fx.cpp\" has no texture \"BaseTextur\"\n"
              "vorna: effect \"box_fx.cpp\" has no technique \"Mian\"\n");
}
