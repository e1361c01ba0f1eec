#pragma once

#include "app/SetupSettings.h"
#include "engine/DemoSystem.h"

namespace vorna {

// The engine's view of the launch choices; offline work runs in a hidden window.
EngineSettings engineSettingsFrom(const SetupSettings& settings, bool offline);

}  // namespace vorna
