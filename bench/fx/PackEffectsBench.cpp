// Where the start-up time of the show's own effects goes: translating every effect file of the
// pack (glslang + SPIRV-Cross, CPU only) and the GL driver's compile and link of the translated
// programs. (llvmpipe builds its machine code at each program's first draw with the real state;
// engine_bench's first frame shows that part.)

#include "engine/ShowEffects.h"
#include "pack/ResourcePack.h"
#include "platform/fx/CompiledEffect.h"
#include "platform/fx/Effect.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vorna;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<gfx::Device> makeDevice(std::string& error)
{
    gfx::DeviceOptions options;
    options.visible = false;
    options.vsync = false;
    options.width = 64;
    options.height = 64;
    return gfx::Device::create(options, error);
}

// Builds every source on a fresh device (so no program is shared with an earlier run).
bool buildAll(const std::vector<std::string>& sources, double& milliseconds)
{
    std::string error;
    const std::unique_ptr<gfx::Device> device = makeDevice(error);
    if (!device) {
        std::fprintf(stderr, "cannot create the device: %s\n", error.c_str());
        return false;
    }
    std::vector<std::unique_ptr<fx::Effect>> effects;
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        auto effect = fx::Effect::create(*device, sources[i], std::string(showEffectFiles[i]), error);
        if (!effect) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        effects.push_back(std::move(effect));
    }
    milliseconds = millisecondsSince(start);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::printf("usage: fx_pack_bench\n"
                    "Times translating and GL building every effect file of the built pack,\n"
                    "headless. Set MESA_SHADER_CACHE_DISABLE=true to measure a cold shader cache.\n");
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::ifstream in(VORNA_PACK_FILE, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    pack::ResourcePack resources;
    resources.load(bytes);
    std::vector<std::string> sources;
    for (const std::string_view name : showEffectFiles) {
        const auto member = resources.extract(std::string(name));
        if (!member) {
            std::fprintf(stderr, "the pack has no %s\n", std::string(name).c_str());
            return 1;
        }
        sources.emplace_back(member->begin(), member->end());
    }

    const Clock::time_point start = Clock::now();
    for (const std::string& source : sources) {
        std::string error;
        if (!fx::pretranslateEffect(source, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    const double translate = millisecondsSince(start);
    double build = 0.0;
    if (!buildAll(sources, build)) {
        return 1;
    }
    std::printf("%zu effect files of the pack\n", sources.size());
    std::printf("translate (glslang + SPIRV-Cross)   %8.1f ms\n", translate);
    std::printf("GL compile + link                   %8.1f ms\n", build);
    return 0;
}
