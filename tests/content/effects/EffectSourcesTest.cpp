/*
 * Holds the effect folder against the catalogue of what the program asks of each effect. One test
 * compares the file names; the other runs once for each catalogue entry and compiles that file on
 * the fixture's device. It does so twice: fx::Effect answers whether names can be looked up, and
 * compileEffect exposes the samplers, uniforms and passes behind them. The shape checks need that
 * second result, since a parameter can exist under the right name and still have the wrong type.
 */
#include "DeviceFixture.h"
#include "EffectCatalogue.h"

#include "platform/fx/CompiledEffect.h"
#include "platform/fx/Effect.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace vorna;
using vorna::test::Kind;

namespace vorna::test {

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// EffectNeeds. Without it a failing case would be printed as raw bytes.
void PrintTo(const EffectNeeds& needs, std::ostream* out)
{
    *out << needs.file;
}

}  // namespace vorna::test

namespace {

const std::filesystem::path effectFolder = std::filesystem::path(VORNA_SOURCE_DIR) / "content" / "effects";

std::string readSource(const std::string& file)
{
    // Binary mode passes the text on without line-ending conversion. A file that can't be opened
    // yields an empty string, which the caller must check.
    std::ifstream in(effectFolder / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isEffectFile(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    // Files with other endings may lie in the folder without upsetting the comparison with the
    // catalogue.
    return name.ends_with("_fx.cpp") || name.ends_with("_fx.obj");
}

std::string kindName(Kind kind)
{
    switch (kind) {
    case Kind::Float: return "float";
    case Kind::Vector: return "4-vector";
    case Kind::Matrix: return "matrix";
    case Kind::Texture: return "texture";
    case Kind::FloatArray: return "float array";
    case Kind::VectorArray: return "vector array";
    }
    return "?";
}

// Whether the global's shape takes what the program hands over for that kind.
bool shapeMatches(const fx::UniformMember& member, const test::ParameterNeed& need)
{
    // A plain global is expected with arraySize 0, so an array of one element does not pass as a
    // scalar.
    const bool scalar = member.vectorSize == 1 && member.rows == 1;
    const bool vector4 = member.vectorSize == 4 && member.rows == 1;
    switch (need.kind) {
    case Kind::Float: return scalar && member.arraySize == 0;
    case Kind::Vector: return vector4 && member.arraySize == 0;
    case Kind::Matrix: return member.vectorSize == 4 && member.rows == 4 && member.arraySize == 0;
    // The length must match exactly: a need of 9 floats fails against an array of 8 and also
    // against one of 16.
    case Kind::FloatArray: return scalar && member.arraySize == static_cast<std::uint32_t>(need.count);
    case Kind::VectorArray: return vector4 && member.arraySize == static_cast<std::uint32_t>(need.count);
    // Textures are checked through the samplers in the test, which moves on before it would ask
    // for a shape.
    case Kind::Texture: return false;
    }
    return false;
}

class EffectSourceTest : public DeviceFixture, public ::testing::WithParamInterface<test::EffectNeeds> {};

}  // namespace

TEST(EffectFolder, HoldsExactlyTheFilesTheShowCompiles)
{
    ASSERT_TRUE(std::filesystem::is_directory(effectFolder)) << effectFolder;
    std::set<std::string> present;
    // Subfolders are not searched, only the folder itself.
    for (const auto& entry : std::filesystem::directory_iterator(effectFolder)) {
        if (entry.is_regular_file() && isEffectFile(entry.path())) {
            present.insert(entry.path().filename().string());
        }
    }
    std::set<std::string> expected;
    for (const auto& needs : test::effectCatalogue()) {
        expected.insert(std::string(needs.file));
    }
    // Comparing whole sets catches both directions: a file the catalogue doesn't know and a
    // catalogue entry with no file.
    EXPECT_EQ(present, expected);
}

// Every pass of every technique is translated, compiled and linked by the GL driver, so a file
// that only fails in the driver fails here too.
TEST_P(EffectSourceTest, CompilesAndProvidesEveryTechniqueAndParameter)
{
    const test::EffectNeeds& needs = GetParam();
    const std::string file(needs.file);
    const std::string source = readSource(file);
    ASSERT_FALSE(source.empty()) << "cannot read " << (effectFolder / file);

    std::string error;
    const auto effect = fx::Effect::create(*device, source, file, error);
    ASSERT_TRUE(effect) << error;
    for (std::string_view technique : needs.techniques) {
        // Index 0 is a valid technique, so only a negative result counts as missing. EXPECT lets
        // one run report every missing technique of the file.
        EXPECT_GE(effect->techniqueByName(technique), 0) << file << ": no technique \"" << technique << "\"";
    }

    const auto compiled = fx::compileEffect(*device, source, error);
    ASSERT_TRUE(compiled) << error;
    for (const test::ParameterNeed& need : needs.parameters) {
        const std::string what = file + ": parameter \"" + std::string(need.name) + "\" (" + kindName(need.kind) + ")";
        EXPECT_TRUE(effect->hasParameter(need.name)) << what << " missing";
        if (need.kind == Kind::Texture) {
            // Declaring the texture is not enough: a sampler of the compiled effect has to refer
            // to it by name.
            const bool sampled = std::any_of(compiled->samplers.begin(), compiled->samplers.end(),
                                             [&](const fx::SamplerDescription& s) { return s.texture == need.name; });
            EXPECT_TRUE(sampled) << what << " is read by no sampler";
            continue;
        }
        const auto& members = compiled->uniforms.members;
        const auto member = std::find_if(members.begin(), members.end(),
                                         [&](const fx::UniformMember& m) { return m.name == need.name; });
        // This must be fatal because member is dereferenced right after. It ends the test for this
        // file, so later parameters go unchecked until this one is found.
        ASSERT_NE(member, members.end()) << what << " is no global of the shaders";
        EXPECT_TRUE(shapeMatches(*member, need))
            << what << " declared with " << member->vectorSize << " x " << member->rows << " components, "
            << member->arraySize << " elements";
    }
    // Covers all techniques in the compiled file, including those the catalogue does not list.
    for (const auto& technique : compiled->techniques) {
        EXPECT_FALSE(technique.passes.empty()) << file << ": technique \"" << technique.name << "\" has no pass";
    }
}

INSTANTIATE_TEST_SUITE_P(Pack, EffectSourceTest, ::testing::ValuesIn(test::effectCatalogue()),
                         [](const ::testing::TestParamInfo<test::EffectNeeds>& param) {
                             // gtest allows only letters, digits and underscores in a test name,
                             // so BrightPass_fx.cpp becomes BrightPass_fx_cpp. The results must
                             // stay distinct, or gtest rejects the suite.
                             std::string name(param.param.file);
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });
