#pragma once

#include "app/DisplayModes.h"
#include "app/LaunchOptions.h"
#include "app/MultisampleOptions.h"
#include "app/SetupSettings.h"

#include <string>
#include <vector>

// Turns command-line settings into the record the dialog would have filled, checked against
// what the display and the GL driver offer.

namespace vorna {

struct ResolvedSettings {
    SetupSettings settings;
    std::string error;  // one line without the "vorna: " prefix; empty on success
    bool ok() const { return error.empty(); }
};

// The listed aspect ratio (0 = 4:3, 1 = 16:10, 2 = 16:9) nearest to width / height.
int nearestAspectIndex(int width, int height);

// displayModes is unused for headless options (they render off screen at any size);
// multisample is only read when options ask for samples.
ResolvedSettings settingsFromOptions(const LaunchOptions& options, const DisplayModes& displayModes,
                                     const std::vector<MultisampleOption>& multisample);

}  // namespace vorna
