#pragma once

#include "app/LaunchOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The setup choices remembered between runs and their text form, an INI file:
//
//   [setup]
//   version=1
//   fullscreen=true
//   size=800x600
//   ...
//
// Values, not list positions, are stored: the lists change with the display and the GL driver.

namespace vorna {

struct SavedSettings {
    bool fullscreen = true;
    std::optional<FrameSize> size;  // the dialog's default mode when absent
    int refreshRate = 0;            // Hz of the full-screen mode; 0 when unknown
    int aspectIndex = 0;            // 0 = 4:3, 1 = 16:10, 2 = 16:9
    int samples = 0;                // 0 = no multisampling
    bool music = true;
    bool floatTargets = true;
    bool operator==(const SavedSettings&) const = default;
};

inline constexpr int savedSettingsVersion = 1;

std::string formatSavedSettings(const SavedSettings& settings);

// What a file's text gives. `usable` is false when the text as a whole cannot be trusted (not
// this format, another version): the settings are then the defaults. Each problem is a phrase
// like "size=12 is not WxH, used the default", for one warning line.
struct ParsedSavedSettings {
    SavedSettings settings;
    bool usable = true;
    std::vector<std::string> problems;
};

// Unknown keys and sections are skipped, so a file written by a later release that only adds
// keys still gives the rest.
ParsedSavedSettings parseSavedSettings(std::string_view text);

}  // namespace vorna
