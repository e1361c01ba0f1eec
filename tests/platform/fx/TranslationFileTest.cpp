/*
 * These tests cover storing translated shaders in a file and using them in place of translating at
 * load. The first part works on bytes alone: a sample table is written, read back and compared,
 * then damaged or mismatched input must be refused with a fitting message. The second part needs a
 * device: it writes a table to a temporary file, loads it, and compares the pixels of effects
 * drawn with and without an entry in it. Entries are keyed by effect source, so sources that draw
 * alike but differ in text get separate entries.
 */
#include "DeviceFixture.h"

#include "platform/fx/Effect.h"
#include "platform/fx/EffectDescription.h"
#include "platform/fx/ShaderTranslator.h"
#include "platform/fx/TranslationFile.h"

#include <filesystem>
#include <fstream>

using namespace vorna;
using namespace vorna::gfx;

namespace {

// Builds a table of uneven shape: the first effect has two techniques, with two passes and one
// pass, and the second effect has no techniques. One of the passes is left at its defaults, so
// empty strings and lists are written too.
fx::TranslationTable sampleTable()
{
    fx::TranslatedPass pass;
    pass.vertexGlsl = "#version 300 es\nvoid main() {}\n";
    // The explicit length keeps all 21 characters: 4, the zero, then 16. Without it the string
    // would end at the zero byte, and the test could not tell whether strings are stored by
    // length.
    pass.fragmentGlsl = std::string("frag\0with a zero byte", 21);
    pass.uniforms.size = 96;
    fx::UniformMember matrix;
    matrix.name = "WorldViewProj";
    matrix.offset = 16;
    matrix.rows = 4;
    matrix.vectorSize = 4;
    matrix.matrixStride = 16;
    matrix.columnRegisters = false;
    fx::UniformMember flags;
    flags.name = "flags";
    flags.base = fx::UniformMember::Base::Bool;
    flags.arraySize = 3;
    flags.arrayStride = 16;
    pass.uniforms.members = {matrix, flags};
    pass.bindings.samplers = {{"vorna_s0", 0}, {"vorna_s3", 3}};
    pass.bindings.uniformBlock = "vorna_Globals";
    fx::TranslatedPass empty;
    return {{fx::translationKey("effect one"), {{pass, empty}, {pass}}}, {fx::translationKey("effect two"), {}}};
}

void expectSamePass(const fx::TranslatedPass& a, const fx::TranslatedPass& b)
{
    EXPECT_EQ(a.vertexGlsl, b.vertexGlsl);
    EXPECT_EQ(a.fragmentGlsl, b.fragmentGlsl);
    EXPECT_EQ(a.uniforms.size, b.uniforms.size);
    // The loop below indexes both lists, so differing sizes must stop here. ASSERT leaves only
    // this function, and the calling test goes on with the next pass.
    ASSERT_EQ(a.uniforms.members.size(), b.uniforms.members.size());
    for (std::size_t i = 0; i < a.uniforms.members.size(); ++i) {
        const fx::UniformMember& x = a.uniforms.members[i];
        const fx::UniformMember& y = b.uniforms.members[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.base, y.base);
        EXPECT_EQ(std::tie(x.offset, x.rows, x.vectorSize, x.matrixStride, x.columnRegisters, x.arraySize, x.arrayStride),
                  std::tie(y.offset, y.rows, y.vectorSize, y.matrixStride, y.columnRegisters, y.arraySize, y.arrayStride));
    }
    EXPECT_EQ(a.bindings.samplers, b.bindings.samplers);
    EXPECT_EQ(a.bindings.uniformBlock, b.bindings.uniformBlock);
}

}  // namespace

TEST(TranslationFile, TablesSurviveWritingAndReading)
{
    const fx::TranslationTable table = sampleTable();
    const std::vector<std::uint8_t> bytes = fx::writeTranslationTable(table, fx::ShaderTarget::Essl300);
    fx::TranslationTable read;
    std::string error;
    ASSERT_TRUE(fx::readTranslationTable(bytes, fx::ShaderTarget::Essl300, read, error)) << error;
    ASSERT_EQ(read.size(), table.size());
    // With equal sizes already asserted, finding each written key in the result proves that both
    // tables hold the same keys. The size checks inside guard the indexing in the same way.
    for (const auto& [key, techniques] : table) {
        ASSERT_TRUE(read.contains(key));
        const fx::EffectPasses& other = read.at(key);
        ASSERT_EQ(other.size(), techniques.size());
        for (std::size_t t = 0; t < techniques.size(); ++t) {
            ASSERT_EQ(other[t].size(), techniques[t].size());
            for (std::size_t p = 0; p < techniques[t].size(); ++p) {
                expectSamePass(techniques[t][p], other[t][p]);
            }
        }
    }
}

TEST(TranslationFile, DamagedOrForeignFilesAreRefusedWithTheReason)
{
    const std::vector<std::uint8_t> bytes = fx::writeTranslationTable(sampleTable(), fx::ShaderTarget::Essl300);
    fx::TranslationTable table;
    std::string error;
    // Every truncation fails cleanly, never reading past the end.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // Cuts run from an empty input to one byte short of the whole, so the complete table is
        // the one length not tried.
        EXPECT_FALSE(fx::readTranslationTable(std::span(bytes).first(cut), fx::ShaderTarget::Essl300, table, error))
            << "cut at " << cut;
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        fx::ShaderTarget target;
        // A fragment that must occur somewhere in the message, which leaves the reader free to add
        // details such as a byte position.
        const char* error;
    };
    std::vector<std::uint8_t> trailing = bytes;
    trailing.push_back(0);
    std::vector<std::uint8_t> huge = bytes;
    const std::size_t counts = std::string_view("vorna effect translations 1 essl300\n").size();
    // The text header is 36 bytes long, so this changes byte 39, the fourth one after it.
    huge[counts + 3] = 0x7F;  // a count of effects the file cannot hold
    const std::vector<Case> cases = {
        {"another target", bytes, fx::ShaderTarget::Glsl450, "the translations are essl300, this build needs glsl450"},
        {"not the format", {'P', 'K', 3, 4}, fx::ShaderTarget::Essl300, "not an effect translations file"},
        {"bytes after the end", trailing, fx::ShaderTarget::Essl300, "1 bytes after the last effect"},
        {"a count too large", huge, fx::ShaderTarget::Essl300, "truncated or damaged near byte"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left by the previous case cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(fx::readTranslationTable(c.bytes, c.target, table, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_FALSE(fx::loadEffectTranslations("/nonexistent/effects.gles", error));
    EXPECT_NE(error.find("/nonexistent/effects.gles: cannot open"), std::string::npos) << error;
}

namespace {

// The colour is pasted in as the pixel shader's return expression, while the tag goes into a
// leading comment. Two calls with the same colour and different tags thus draw the same but differ
// as source text, and so as keys.
std::string colourEffect(const std::string& colour, const std::string& tag)
{
    return "// " + tag + R"(
float4 tint = float4(0.25, 0.5, 1.0, 1.0);
struct VsOut { float4 Position : POSITION; float4 TexCoord : TEXCOORD0; float4 Colour : COLOR0; };
VsOut VS(float4 p : POSITION, float4 t : TEXCOORD0, float4 c : COLOR0) { VsOut o; o.Position = p; o.TexCoord = t; o.Colour = c; return o; }
float4 PS(VsOut i) : COLOR { return )" + colour + R"(; }
technique T { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); CullMode = None; } }
)";
}

class TranslationFileDevice : public DeviceFixture {
public:
    // The back buffer after drawing a full-screen quad (vertex colour 0xFF40C080) with the effect.
    std::vector<std::uint8_t> draw(const std::string& source)
    {
        std::string error;
        auto effect = fx::Effect::create(*device, source, "test.fx", error);
        EXPECT_TRUE(effect) << error;
        std::vector<std::uint8_t> rgba;
        // Creation may fail without ending the test, as EXPECT only records it. The empty result
        // tells the caller that nothing was drawn.
        if (!effect) {
            return rgba;
        }
        // Opaque black is what the pixel checks take as background.
        EXPECT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0));
        bindGeometry(quad(-1, 1, 0.5f, -0.5f, 0.5f, 0xFF40C080), {0, 1, 2, 3}, nullptr);
        const std::uint32_t passes = effect->begin();
        for (std::uint32_t p = 0; p < passes; ++p) {
            EXPECT_TRUE(effect->beginPass(p));
            // A fan over four vertices makes two triangles, which is the whole quad.
            EXPECT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
            effect->endPass();
        }
        effect->end();
        EXPECT_TRUE(device->readBackBuffer(rgba));
        return rgba;
    }

    // Translates a source for the running device's own target, giving the passes that a table
    // entry holds.
    static fx::EffectPasses translated(const std::string& source)
    {
        fx::EffectDescription description;
        fx::EffectPasses passes;
        std::string error;
        EXPECT_TRUE(fx::parseEffect(source, description, error)) << error;
        EXPECT_TRUE(fx::translateEffect(description, fx::deviceShaderTarget(), passes, error)) << error;
        return passes;
    }
};

}  // namespace

TEST_F(TranslationFileDevice, EffectsTakeTheirPassesFromALoadedFileAndDrawTheSamePixels)
{
    const std::string colour = "i.Colour * tint + float4(i.TexCoord.xy * 0.25, 0, 0)";
    const std::string atLoad = colourEffect(colour, "translated at load");
    const std::string fromFile = colourEffect(colour, "taken from the file");
    // Found by its source: this one's HLSL says green, the file holds the translation of red.
    const std::string swapped = colourEffect("float4(0, 1, 0, 1)", "swapped");
    fx::TranslationTable table;
    table[fx::translationKey(fromFile)] = translated(fromFile);
    // Deliberately files the red passes under the green source's key. Red pixels then prove that
    // the file was used, since translating the source itself would give green.
    table[fx::translationKey(swapped)] = translated(colourEffect("float4(1, 0, 0, 1)", "red"));
    const std::vector<std::uint8_t> bytes = fx::writeTranslationTable(table, fx::deviceShaderTarget());
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "vorna_translation_file_test.gles";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the load below opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    std::string error;
    ASSERT_TRUE(fx::loadEffectTranslations(path.string(), error)) << error;
    // Removed before any drawing, so the effects created below cannot open it again by its path.
    std::filesystem::remove(path);

    const std::vector<std::uint8_t> expected = draw(atLoad);
    // An empty buffer means that draw failed, and the pixel lookups below need a filled one.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(pixel(expected, 31, 31), (Rgba{0, 0, 0, 255}));  // outside the quad
    // Shows that the quad really was drawn. Otherwise two black frames would pass the comparison
    // that follows.
    EXPECT_NE(pixel(expected, 4, 4), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(draw(fromFile), expected);
    EXPECT_EQ(pixel(draw(swapped), 4, 4), (Rgba{255, 0, 0, 255}));
}
