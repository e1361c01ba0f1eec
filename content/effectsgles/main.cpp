// effects_gles: translates the show's effects to GLSL ES 3.00 at build time, for the browser
// build, which has no shader compilers. Every effect source named on the command line, and the
// loading ring's built-in effect, goes through the same glslang + SPIRV-Cross path the native
// program runs at load; the passes are written to one file that the browser build loads
// (platform/fx/TranslationFile.h).

#include "engine/LoadingRing.h"
#include "platform/fx/EffectDescription.h"
#include "platform/fx/ShaderTranslator.h"
#include "platform/fx/TranslationFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: effects_gles OUTPUT EFFECT...\n"
               "Translates each HLSL effect (and the loading ring's built-in one) to GLSL ES 3.00 and\n"
               "writes every translation to OUTPUT for the browser build.\n",
               to);
}

bool add(vorna::fx::TranslationTable& table, const std::string& source, const std::string& name)
{
    vorna::fx::EffectDescription description;
    vorna::fx::EffectPasses passes;
    std::string error;
    if (!vorna::fx::parseEffect(source, description, error) ||
        !vorna::fx::translateEffect(description, vorna::fx::ShaderTarget::Essl300, passes, error)) {
        std::fprintf(stderr, "effects_gles: %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    table[vorna::fx::translationKey(source)] = std::move(passes);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc < 3) {
        usage(stderr);
        return 2;
    }
    vorna::fx::TranslationTable table;
    bool ok = add(table, vorna::loadingBarEffectText, "the loading ring's effect");
    for (int i = 2; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "effects_gles: %s: cannot open: %s\n", argv[i], std::strerror(errno));
            ok = false;
            continue;
        }
        const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ok = add(table, source, argv[i]) && ok;
    }
    if (!ok) {
        return 1;
    }
    const std::vector<std::uint8_t> bytes = vorna::fx::writeTranslationTable(table, vorna::fx::ShaderTarget::Essl300);
    // Written beside and renamed, so a failed run never leaves a partial file for the web build.
    const std::string output = argv[1];
    const std::string partial = output + ".tmp";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "effects_gles: %s: cannot write: %s\n", partial.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::fprintf(stderr, "effects_gles: %s: cannot rename to %s: %s\n", partial.c_str(), output.c_str(),
                     error.message().c_str());
        return 1;
    }
    std::printf("effects_gles: wrote %s: %zu effects, %zu bytes\n", output.c_str(), table.size(), bytes.size());
    return 0;
}
