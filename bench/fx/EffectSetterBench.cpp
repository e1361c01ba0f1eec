// Measures what setting parameters by name costs, side by side: declared names, and names the
// effect does not declare with the name check off (as a release run has it) and on (debug mode).

#include "platform/fx/Effect.h"
#include "platform/fx/NameCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

using namespace vorna;

namespace {

using Clock = std::chrono::steady_clock;

// Declares a parameter for each kind of setter timed below, and each one is read by a shader.
// Nothing here may be called "Misspelt", since the undeclared columns rely on that name being
// unknown.
const char* const source = R"(
float4x4 WorldViewProj;
float4x4 World;
float fTime;
texture BaseTexture;
sampler2D baseSampler = sampler_state { Texture = <BaseTexture>; };
float4 VS(float4 p : POSITION) : POSITION { return mul(mul(p, World), WorldViewProj); }
float4 PS() : COLOR { return tex2D(baseSampler, 0) * fTime; }
technique Main { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";

// Nanoseconds per call, the best of a few rounds (the machine is shared).
double nanosecondsPerCall(const std::function<void()>& call)
{
    // The clock is read only around a whole round, which spreads its cost: a round of 10 ms comes
    // out as 50 ns per call.
    constexpr int calls = 200000;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) {
            // The std::function call, and the second one inside it for the setter, are part of
            // every figure, so compare the columns rather than trusting the absolute values.
            call();
        }
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(
            "usage: fx_setter_bench\nTimes the effect setters with declared and undeclared names, the name "
            "check off and on. Runs headless.\n");
        return 0;
    }
    // The final 0 keeps a driver the caller has already chosen. It must run before the device is
    // created, because SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gfx::DeviceOptions options;
    options.visible = false;
    options.vsync = false;
    options.width = 64;
    options.height = 64;
    std::string error;
    auto device = gfx::Device::create(options, error);
    // Without a device the effect stays null too, so one test covers both failures.
    auto effect = device ? fx::Effect::create(*device, source, "bench_fx.cpp", error) : nullptr;
    if (!effect) {
        std::fprintf(stderr, "cannot create the effect: %s\n", error.c_str());
        return 1;
    }
    const math::Matrix4 matrix{};
    const gfx::TexturePtr texture = device->createTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8);
    const std::pair<const char*, std::function<void(const char*)>> setters[] = {
        {"setMatrix", [&](const char* name) { effect->setMatrix(name, matrix); }},
        {"setFloat", [&](const char* name) { effect->setFloat(name, 0.5f); }},
        {"setTexture", [&](const char* name) { effect->setTexture(name, texture); }},
    };
    // Paired with setters by index: the loop runs over setters, so a new setter needs a name of
    // the matching type at the same place here.
    const char* const declared[] = {"WorldViewProj", "fTime", "BaseTexture"};

    std::printf("ns per call           declared   undeclared, check off   undeclared, check on\n");
    for (std::size_t i = 0; i < std::size(setters); ++i) {
        const auto& [label, set] = setters[i];
        const char* name = declared[i];
        // The switch outlives each pass and the previous one left it on, so it is turned off again
        // before the first two timings.
        fx::checkEffectNames(false);
        const double known = nanosecondsPerCall([&] { set(name); });
        const double off = nanosecondsPerCall([&] { set("Misspelt"); });
        // The empty handler keeps reporting work out of the timing.
        fx::checkEffectNames(true, [](const fx::UnknownName&) {});
        const double on = nanosecondsPerCall([&] { set("Misspelt"); });
        std::printf("%-20s %9.1f %23.1f %22.1f\n", label, known, off, on);
    }
    fx::checkEffectNames(false);
    return 0;
}
