#include "app/RunShow.h"

#include "scene/Timeline.h"

#include <cstdio>
#include <string>

namespace vorna {

namespace {

const char* aspectName(int index)
{
    constexpr const char* names[] = {"4:3", "16:10", "16:9"};
    return index >= 0 && index < 3 ? names[index] : "?";
}

}  // namespace

// The engine is not wired in yet: until it is, say what would be played.
int runShow(const LaunchOptions& options, const SetupSettings& settings)
{
    std::printf("vorna: would play %dx%d%s, aspect %s, %s, %d samples, music %s, float targets %s\n", settings.width,
                settings.height, settings.fullscreen ? " full screen" : (options.headless() ? " off screen" : " windowed"), aspectName(settings.aspectIndex),
                settings.refreshRate > 0 ? (std::to_string(settings.refreshRate) + " Hz").c_str() : "any refresh rate",
                settings.samples, settings.music ? "on" : "off", settings.floatTargets ? "on" : "off");
    std::printf("vorna: from beat %g\n", static_cast<double>(options.startBeat));
    for (const ScreenshotRequest& shot : options.screenshots)
        std::printf("vorna: would write the frame at beat %g to %s\n", static_cast<double>(shot.beat), shot.file.c_str());
    if (options.render) {
        std::printf("vorna: would render to %s at %d fps up to beat %g\n", options.render->file.c_str(),
                    options.render->fps, static_cast<double>(options.render->endBeat.value_or(timeline::endOfShow)));
    }
    return 0;
}

}  // namespace vorna
