#pragma once

#include "app/DisplayModes.h"
#include "app/LaunchOptions.h"
#include "app/MultisampleOptions.h"
#include "app/SavedSettings.h"
#include "app/SetupDialogModel.h"
#include "app/SetupSettings.h"

#include <string>
#include <vector>

// Remembered settings meet this run's display and GL driver: a mode or sample count that is no
// longer offered is replaced by the default, and each replacement adds a problem phrase (for the
// one warning line), so the show never starts in a mode the screen cannot show.

namespace vorna {

// The dialog's preselection.
SetupDialogModel::Choices dialogChoicesFrom(const SavedSettings& saved, const DisplayModes& displayModes,
                                            const std::vector<MultisampleOption>& multisample,
                                            std::vector<std::string>& problems);

// The options --no-dialog starts from before the command line is applied over them. A window
// larger than the screen (the desktop mode, when known) or than glFrameLimit, the largest frame
// the GL driver renders (0 when unknown), is refused like a mode the display lacks.
LaunchOptions launchDefaultsFrom(const SavedSettings& saved, const DisplayModes& displayModes,
                                 const std::vector<MultisampleOption>& multisample, int glFrameLimit,
                                 std::vector<std::string>& problems);

// What Start in the dialog leaves to remember.
SavedSettings savedFrom(const SetupSettings& settings);

}  // namespace vorna
