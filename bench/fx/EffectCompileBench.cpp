// Measures what effects cost at load time: translating and building distinct effects cold, and
// compiling a source that was compiled before.

#include "platform/fx/Effect.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vorna;

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A typical mesh effect: matrices, a light, a texture with its sampler, two techniques.
// `variant` makes each source distinct so no cache can help.
std::string effectSource(int variant)
{
    // The source is joined from two raw strings around the number. Variant 7 puts 7.0 / 1000.0
    // into the pixel shader, so the texts differ by a small constant while the amount of work
    // stays the same.
    return R"(
float4x4 WorldViewProj;
float4x4 World;
float4 lightDir = {0.3, 0.5, -0.8, 0};
float fTime;
texture BaseTexture;
sampler2D baseSampler = sampler_state { Texture = <BaseTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; };
struct VsIn { float4 Position : POSITION; float4 TexCoord : TEXCOORD0; float4 Normal : NORMAL; };
struct VsOut { float4 Position : POSITION; float2 TexCoord : TEXCOORD0; float3 Normal : TEXCOORD1; };
VsOut VS(VsIn In) {
    VsOut Out;
    Out.Position = mul(In.Position, WorldViewProj);
    Out.TexCoord = In.TexCoord.xy;
    Out.Normal = mul(In.Normal.xyz, (float3x3)World);
    return Out;
}
float4 PS(VsOut In) : COLOR {
    float light = saturate(dot(normalize(In.Normal), -lightDir.xyz)) + )" +
           std::to_string(variant) + R"(.0 / 1000.0;
    return tex2D(baseSampler, In.TexCoord) * light * (0.5 + 0.5 * sin(fTime));
}
float4 PSFlat(VsOut In) : COLOR { return float4(In.TexCoord, 0, 1); }
technique Lit { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); CullMode = CCW; } }
technique Flat { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PSFlat(); AlphaBlendEnable = True; SrcBlend = One; DestBlend = One; } }
)";
}

// Process CPU time: the machine may be shared, so wall time alone overstates the cost.
double cpuMilliseconds()
{
    // std::clock counts processor time in ticks; dividing by CLOCKS_PER_SEC gives seconds and the
    // factor 1000 milliseconds.
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Both values are in milliseconds. compileMany stores totals for the whole batch, while main keeps
// averages per effect for the repeated source.
struct Cost {
    double wall = 0, cpu = 0;
};

// Builds count distinct effects and hands them to keep, so they stay alive after the call and
// destroying them is not part of the time. On failure it prints the error and returns false: cost
// is then unchanged, and keep holds the effects built so far.
bool compileMany(gfx::Device& device, int count, std::vector<std::unique_ptr<fx::Effect>>& keep, Cost& cost)
{
    const auto start = Clock::now();
    const double cpuStart = cpuMilliseconds();
    for (int i = 0; i < count; ++i) {
        std::string error;
        auto effect = fx::Effect::create(device, effectSource(i), "bench_" + std::to_string(i), error);
        if (!effect) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        keep.push_back(std::move(effect));
        // Progress goes to stderr, after 25, 50, 75 and 100 effects in this program, so standard
        // output holds just the results.
        if ((i + 1) % 25 == 0) {
            std::fprintf(stderr, "  %d/%d\n", i + 1, count);
        }
    }
    cost = {milliseconds(Clock::now() - start), cpuMilliseconds() - cpuStart};
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool keepDiskCache = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: fx_compile_bench [--keep-disk-cache]\n"
                        "Times translating and building 100 distinct two-technique effects cold, and compiling an\n"
                        "already compiled source again. Runs headless.\n"
                        "Mesa's on-disk shader cache is switched off unless --keep-disk-cache is given.\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--keep-disk-cache") == 0) {
            keepDiskCache = true;
        } else {
            std::fprintf(stderr, "unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    // The final 0 respects a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!keepDiskCache) {
        // The final 1 overrides any value already in the environment, unlike the call above. It
        // must come before the device is created, because Mesa reads the setting when it sets up
        // the context. With --keep-disk-cache the variable is left as it was found.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    }
    gfx::DeviceOptions options;
    options.visible = false;
    options.vsync = false;
    // Nothing is drawn in this program, so a small hidden window is enough to get a device for
    // compiling.
    options.width = 64;
    options.height = 64;
    std::string error;
    auto device = gfx::Device::create(options, error);
    if (!device) {
        std::fprintf(stderr, "cannot create the device: %s\n", error.c_str());
        return 1;
    }

    constexpr int count = 100;
    // Declared after the device, so the effects are destroyed first, while the device they were
    // built on still exists.
    std::vector<std::unique_ptr<fx::Effect>> effects;
    Cost cold;
    std::fprintf(stderr, "building %d effects\n", count);
    if (!compileMany(*device, count, effects, cold)) {
        return 1;
    }

    constexpr int repeats = 200;
    // The same text as the first effect of the batch, which is still held in effects. The loop
    // below therefore times a source whose earlier result is alive, under a different name.
    const std::string source = effectSource(0);
    const auto start = Clock::now();
    const double cpuStart = cpuMilliseconds();
    for (int i = 0; i < repeats; ++i) {
        // The new effect is a temporary that is destroyed at the end of the condition, so its
        // release is part of the measured time. The copy held in effects is not affected.
        if (!fx::Effect::create(*device, source, "repeat", error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    // Already divided by the number of repeats, whereas cold holds totals and is divided by count
    // when printed.
    const Cost repeated{milliseconds(Clock::now() - start) / repeats, (cpuMilliseconds() - cpuStart) / repeats};

    std::printf("effects (2 techniques, 2 programs each), Mesa disk cache %s\n", keepDiskCache ? "on" : "off");
    std::printf("                                        wall per effect   CPU per effect\n");
    std::printf("cold, translate + GL build:             %10.2f ms    %10.2f ms\n", cold.wall / count,
                cold.cpu / count);
    std::printf("same source again (effect alive):       %10.3f ms    %10.3f ms\n", repeated.wall, repeated.cpu);
    return 0;
}
