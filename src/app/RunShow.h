#pragma once

#include "app/LaunchOptions.h"
#include "app/SetupSettings.h"

namespace vorna {

// Plays, renders or photographs the show as the options ask, with the settings the dialog or
// the command line chose. Returns the process exit code (0 success, 1 failure).
int runShow(const LaunchOptions& options, const SetupSettings& settings);

}  // namespace vorna
