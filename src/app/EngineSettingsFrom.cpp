#include "app/EngineSettingsFrom.h"

namespace vorna {

EngineSettings engineSettingsFrom(const SetupSettings& settings, bool offline)
{
    EngineSettings engine;
    engine.width = static_cast<std::uint32_t>(settings.width);
    engine.height = static_cast<std::uint32_t>(settings.height);
    engine.refreshRate = settings.refreshRate;
    engine.fullscreen = settings.fullscreen && !offline;
    // Offline frames take their level from the decoded soundtrack, not from a playing one.
    engine.music = settings.music && !offline;
    engine.vsync = settings.vsync;
    engine.floatTargets = settings.floatTargets;
    engine.aspectIndex = settings.aspectIndex;
    engine.samples = static_cast<std::uint32_t>(settings.samples);
    engine.visible = !offline;
    return engine;
}

}  // namespace vorna
