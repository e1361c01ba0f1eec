#pragma once

#include "app/LaunchOptions.h"
#include "app/SetupSettings.h"

namespace vorna {

// Renders the show without a display on a fixed-step clock: the requested screenshots, or the
// whole video with its soundtrack. Every frame up to a picture is stepped, so a screenshot shows
// what the video shows at that beat. Returns the process exit code.
int renderOffline(const LaunchOptions& options, const SetupSettings& settings);

}  // namespace vorna
