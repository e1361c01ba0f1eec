// Start-up and frame costs of the show on this machine: time from launch to the first frame,
// time per drawn frame at a given size, the CPU part of a frame (clock, envelopes, scene
// updates, billboards) and the peak memory of the run. With --steps it times each drawing step
// (technique) of the frames instead, the GPU finished at every boundary.

#include "StepCosts.h"
#include "engine/DemoSystem.h"
#include "scenes/SceneFactory.h"

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Counts the time the calling thread spends on a processor, so periods in which it sleeps or is
// blocked add nothing. 2 s and 500000000 ns become 2500 ms.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Every thread of the process: on a shared machine this tells the work apart from the waiting.
double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Returns 0 so that main can pass the result straight on as its exit code.
int usage()
{
    std::puts(
        "usage: engine_bench [--size WxH] [--beat B] [--frames N] [--msaa S] [--steps]\n"
        "Starts the show off screen from the built pack, then draws N frames from beat B\n"
        "(default 800x600, beat 20, 60 frames, no anti-aliasing; S samples with --msaa) and\n"
        "prints start-up, frame and memory costs.\n"
        "--steps prints instead what each drawing step (effect and technique) costs per frame\n"
        "and its share of the frame, the GPU finished at each step's start and end.\n"
        "Every scene loads, so every effect file of the pack is compiled.\n"
        "Set MESA_SHADER_CACHE_DISABLE=true to measure a cold shader cache.");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned width = 800, height = 600;
    float beat = 20.0f;
    int frames = 60;
    bool steps = false;
    unsigned samples = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            return usage();
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            // sscanf leaves a number it cannot read as it was, so 1280x720 sets both values, while
            // a bare 1280 sets the width and keeps the height of 600.
            std::sscanf(argv[++i], "%ux%u", &width, &height);
        } else if (std::strcmp(argv[i], "--beat") == 0 && i + 1 < argc) {
            beat = std::strtof(argv[++i], nullptr);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--steps") == 0) {
            steps = true;
        } else if (std::strcmp(argv[i], "--msaa") == 0 && i + 1 < argc) {
            samples = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            // An option that needs a value but comes last ends up here too, because its test
            // requires another argument.
            std::fprintf(stderr, "engine_bench: unknown argument '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }
    // Has to be set before the engine starts the video system. The final 0 lets a driver from the
    // environment take precedence.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    // The three start values are taken before the pack is read, so reading it from disk counts
    // towards start-up.
    const Clock::time_point launch = Clock::now();
    const double launchCpu = processCpuMilliseconds();
    const double launchMainCpu = threadCpuMilliseconds();
    std::ifstream in(VORNA_PACK_FILE, std::ios::binary);
    // Copies the file byte by byte into memory. A file that cannot be opened gives an empty pack
    // and no error at this point.
    const std::vector<std::uint8_t> pack{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Show time moves only when the loops below advance this clock, so a slow machine and a fast
    // one draw the same moments of the show.
    vorna::os::ManualClock clock;
    vorna::DemoSystem system(clock, beat);
    system.setSceneFactory(vorna::createScene);
    vorna::EngineSettings settings;
    settings.width = width;
    settings.height = height;
    settings.music = false;
    settings.visible = false;
    // With vertical sync on, a frame could wait for the display and the figures would show its
    // refresh rate instead of the cost of drawing.
    settings.vsync = false;
    settings.samples = samples;
    if (const int code = system.startEngine(settings, pack); code != 0) {
        std::fprintf(stderr, "engine_bench: the engine did not start (code %d): %s\n", code, system.lastError().c_str());
        return 1;
    }
    std::vector<std::uint8_t> rgba;
    // A second start point, after the engine is up: firstFrame counts from launch, firstFrameAlone
    // from here.
    const Clock::time_point started = Clock::now();
    system.frame();
    system.device()->readBackBuffer(rgba);  // waits for the frame to be finished
    const double firstFrame = millisecondsSince(launch);
    const double firstFrameAlone = millisecondsSince(started);
    // CPU time adds up over threads, so this can exceed the wall time: four threads busy for 100
    // ms count as 400 ms.
    const double firstFrameCpu = processCpuMilliseconds() - launchCpu;
    const double firstFrameMainCpu = threadCpuMilliseconds() - launchMainCpu;

    // Frames are spaced a sixtieth of a second apart in show time, whatever they take to draw, so
    // 60 frames cover one second of the show.
    const double step = 1.0 / 60.0;
    if (steps) {
        vorna::bench::StepCosts costs(*system.device());
        // Registered after the first frame, so the work of starting up does not enter the step
        // costs.
        vorna::fx::observeTechniques(&costs);
        for (int i = 0; i < frames; ++i) {
            clock.advanceSeconds(step);
            costs.startFrame();
            system.frame();
            costs.endFrame();
        }
        // costs is local to this block, so the observer is removed before the object goes away;
        // otherwise a later technique would call into a destroyed object.
        vorna::fx::observeTechniques(nullptr);
        std::printf("size %ux%u, beat %g, %d frames, time per drawing step\n", width, height, static_cast<double>(beat),
                    frames);
        costs.print(stdout);
        return 0;
    }
    // No read-back happens inside this loop, so the processor and the GPU can overlap as they do
    // in a normal run.
    Clock::time_point start = Clock::now();
    const double cpuStart = threadCpuMilliseconds();
    for (int i = 0; i < frames; ++i) {
        clock.advanceSeconds(step);
        system.frame();
    }
    // The calling thread's own time: tracks, updates, billboards, uniform uploads and the
    // driver's command submission; the rasteriser's threads are not counted.
    const double submitPerFrame = (threadCpuMilliseconds() - cpuStart) / frames;
    // Waits for the drawing still in progress, so that perFrame includes it. The thread's CPU time
    // was taken before this, which keeps the read-back out of that figure.
    system.device()->readBackBuffer(rgba);
    const double perFrame = millisecondsSince(start) / frames;

    start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        clock.advanceSeconds(step);
        // Passing false leaves out the drawing. The clock carries on from the drawn frames, so
        // these are the moments that follow them and not the same ones again.
        system.frame(false);
    }
    const double cpuPerFrame = millisecondsSince(start) / frames;

    // The peak covers the whole process up to this point, including start-up and loading. Linux
    // reports it in KiB, so dividing by 1024 gives MiB: 512000 becomes 500.
    rusage usageInfo{};
    getrusage(RUSAGE_SELF, &usageInfo);
    std::printf("size %ux%u, beat %g, %d frames, %u samples\n", width, height, static_cast<double>(beat), frames,
                samples);
    std::printf("launch to first frame   %8.1f ms (CPU: main thread %.1f ms, all threads %.1f ms)\n", firstFrame,
                firstFrameMainCpu, firstFrameCpu);
    std::printf("  of which the first frame %5.1f ms (the driver builds what the loads did not)\n", firstFrameAlone);
    std::printf("drawn frame             %8.2f ms\n", perFrame);
    std::printf("main-thread CPU / frame %8.2f ms (updates, billboards, uploads, submission)\n", submitPerFrame);
    std::printf("frame without drawing   %8.3f ms (clock, envelopes, scene updates)\n", cpuPerFrame);
    std::printf("peak memory             %8.1f MiB\n", static_cast<double>(usageInfo.ru_maxrss) / 1024.0);
    return 0;
}
