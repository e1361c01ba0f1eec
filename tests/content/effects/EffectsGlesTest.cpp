/*
 * Holds the file of ready-made shader translations against the effect sources in the folder. Both
 * tests walk the same sorted list of sources and look each one up by its text, not by its file
 * name. The first parses the file into a table and inspects the GLSL; the second, built only with
 * VORNA_GLES, loads it into the effect system and creates every effect on the device.
 */
#include "DeviceFixture.h"
#include "TestFiles.h"

#include "platform/fx/Effect.h"
#include "platform/fx/TranslationFile.h"

#include <filesystem>

using namespace vorna;

namespace {

const std::filesystem::path effectFolder = std::filesystem::path(VORNA_SOURCE_DIR) / "content" / "effects";

std::vector<std::filesystem::path> effectFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(effectFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("_fx.cpp") || name.ends_with("_fx.obj")) {
            files.push_back(entry.path());
        }
    }
    // directory_iterator gives no fixed order, so sorting keeps the order of failures the same
    // between machines.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The file the browser build ships: every effect of the pack is in it, as GLSL ES 3.00.
TEST(EffectsGles, HoldsEveryEffectOfThePack)
{
    const std::string bytes = test::readText(VORNA_EFFECTS_GLES);
    ASSERT_FALSE(bytes.empty()) << VORNA_EFFECTS_GLES;
    fx::TranslationTable table;
    std::string error;
    // The span only views the memory of bytes, which therefore has to outlive the call.
    ASSERT_TRUE(fx::readTranslationTable(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                         fx::ShaderTarget::Essl300, table, error))
        << error;
    const std::vector<std::filesystem::path> files = effectFiles();
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files) {
        const auto found = table.find(fx::translationKey(test::readText(file)));
        // Fatal, because found is dereferenced next.
        ASSERT_NE(found, table.end()) << file;
        for (const auto& passes : found->second) {
            for (const fx::TranslatedPass& pass : passes) {
                // GLSL ES wants the version directive at the very start of the shader, so finding
                // it further down would not do.
                EXPECT_TRUE(pass.vertexGlsl.starts_with("#version 300 es")) << file;
                EXPECT_TRUE(pass.fragmentGlsl.starts_with("#version 300 es")) << file;
            }
        }
    }
}

#if VORNA_GLES
// On the ES device every effect builds from the file alone, as in the browser.
TEST_F(DeviceFixture, EveryEffectBuildsFromTheFileOnTheEsDevice)
{
    std::string error;
    ASSERT_TRUE(fx::loadEffectTranslations(VORNA_EFFECTS_GLES, error)) << error;
    for (const std::filesystem::path& file : effectFiles()) {
        const std::string source = test::readText(file);
        // Checked before creation, so a missing translation is told apart from one that fails to
        // build.
        ASSERT_NE(fx::findLoadedTranslation(source), nullptr) << file;
        EXPECT_TRUE(fx::Effect::create(*device, source, file.filename().string(), error)) << file << ": " << error;
    }
}
#endif
