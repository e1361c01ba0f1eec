/*
 * Gives parseEffect small effect sources and checks the description it fills in. The parser splits
 * a source in two: shader code left in d.hlsl for the compiler, and samplers, techniques, passes
 * and initial values as data. The second test covers the limits of state values, where a refusal
 * has to come with a message.
 */
#include "platform/fx/EffectDescription.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorna;
using namespace vorna::fx;

TEST(EffectParser, SeparatesEffectSyntaxAndKeepsLinesInPlace)
{
    // Packs one of each construct into ten lines: annotation, initial values, texture, sampler,
    // function, and a technique with a named and an unnamed pass.
    const std::string source = "float4x4 M : WORLD < string name = \"m\"; >;\n"
                               "float scale = -0.5f; static const float k = 2;\n"
                               "float4 c = float4(1, 2, 3.5, 4);\n"
                               "texture Tex;\n"
                               "sampler s = sampler_state {\n Texture = <Tex>;\n MinFilter = Linear;\n AddressU = Clamp; };\n"
                               "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
                               "technique A { pass One { VertexShader = compile vs_1_1 VS(); PixelShader = compile ps_2_0 VS();\n"
                               " ColorWriteEnable = Red | Alpha; AlphaRef = 0x80; } pass { VertexShader = compile vs_2_0 VS();\n"
                               " PixelShader = compile ps_2_0 VS(); } }\n"
                               "float after;\n";
    EffectDescription d;
    std::string error;
    ASSERT_TRUE(parseEffect(source, d, error)) << error;

    // Equal line counts keep line numbers in compiler messages valid for the original source, so
    // removed parts must leave their line breaks behind.
    EXPECT_EQ(std::count(d.hlsl.begin(), d.hlsl.end(), '\n'), std::count(source.begin(), source.end(), '\n'));
    EXPECT_EQ(d.hlsl.find("technique"), std::string::npos);
    EXPECT_EQ(d.hlsl.find("sampler_state"), std::string::npos);
    EXPECT_EQ(d.hlsl.find("texture"), std::string::npos);
    EXPECT_NE(d.hlsl.find("sampler2D s"), std::string::npos);
    // The semantic of the returned position is rewritten, while the body after it stays as it was.
    EXPECT_NE(d.hlsl.find(": SV_Position { return p; }"), std::string::npos);
    EXPECT_NE(d.hlsl.find("float after;"), std::string::npos);

    EXPECT_EQ(d.initialValues.at("scale"), std::vector<float>{-0.5f});
    EXPECT_EQ(d.initialValues.at("c"), (std::vector<float>{1, 2, 3.5f, 4}));
    // A static const is a constant inside the shader, not a parameter, so it gets no entry.
    EXPECT_EQ(d.initialValues.count("k"), 0u);

    ASSERT_EQ(d.samplers.size(), 1u);
    EXPECT_EQ(d.samplers[0].texture, "Tex");
    // Three assignments but two states: Texture goes into the texture field instead.
    ASSERT_EQ(d.samplers[0].states.size(), 2u);
    EXPECT_EQ(d.samplers[0].states[0].state, static_cast<std::uint32_t>(gfx::SamplerState::MinFilter));
    EXPECT_EQ(d.samplers[0].states[0].value, static_cast<std::uint32_t>(gfx::TextureFilter::Linear));

    ASSERT_EQ(d.techniques.size(), 1u);
    const TechniqueDescription& t = d.techniques[0];
    ASSERT_EQ(t.passes.size(), 2u);
    EXPECT_EQ(t.passes[0].name, "One");
    // A pass without a name is called P and its index.
    EXPECT_EQ(t.passes[1].name, "P1");
    EXPECT_EQ(t.passes[0].vertexShader.profile, "vs_1_1");
    EXPECT_EQ(t.passes[0].pixelShader.entry, "VS");
    ASSERT_EQ(t.passes[0].renderStates.size(), 2u);
    // Red is 1 and Alpha is 8, and the bar combines them to 9.
    EXPECT_EQ(t.passes[0].renderStates[0].value, 9u);
    // 0x80 is read as hexadecimal.
    EXPECT_EQ(t.passes[0].renderStates[1].value, 128u);
}

// State values come from effect text: a number no 32-bit state can hold is refused with the
// state's name, never converted (that conversion is undefined and gave garbage states).
TEST(EffectParser, StateValuesOutsideTheirRangeAreRefused)
{
    // The value counts only for accepted cases.
    struct Case {
        const char* assignment;
        bool accepted;
        std::uint32_t value;
    };
    // 4294967295 is the largest value that fits and 4294967296 the first that doesn't; -1 is
    // accepted and wraps to all bits set. PointSize holds a float, whose limit is near 3.4e38, so
    // 1e39 is too large. The last case hides the bad number behind a valid flag, so each operand
    // must be checked.
    for (const Case& c :
         {Case{"AlphaRef = 4294967295", true, 0xFFFFFFFFu}, Case{"AlphaRef = -1", true, 0xFFFFFFFFu},
          Case{"AlphaRef = 1e49", false, 0}, Case{"AlphaRef = -1e20", false, 0},
          Case{"AlphaRef = 4294967296", false, 0}, Case{"AlphaRef = nan", false, 0}, Case{"PointSize = 1e39", false, 0},
          Case{"PointSize = -inf", false, 0}, Case{"ColorWriteEnable = Red | 1e30", false, 0}}) {
        SCOPED_TRACE(c.assignment);
        // The rest of the source is valid, so only the assignment can cause a refusal.
        const std::string source = std::string(
                                       "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
                                       "technique T { pass P { VertexShader = compile vs_2_0 VS(); "
                                       "PixelShader = compile ps_2_0 VS(); ") +
                                   c.assignment + "; } }\n";
        EffectDescription d;
        std::string error;
        ASSERT_EQ(parseEffect(source, d, error), c.accepted) << error;
        if (c.accepted)
            EXPECT_EQ(d.techniques.at(0).passes.at(0).renderStates.at(0).value, c.value);
        else
            EXPECT_NE(error.find("bad value"), std::string::npos) << error;
    }
}
