#pragma once

#include "app/SavedSettings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Where the remembered settings live and how they are read, written and removed.

namespace vorna {

// $XDG_CONFIG_HOME/vorna/settings.ini, or ~/.config/vorna/settings.ini when XDG_CONFIG_HOME is
// unset, empty or relative (the base directory rules ignore relative paths). Empty when
// neither variable gives a folder.
std::optional<std::filesystem::path> settingsFilePath();

struct LoadedSettings {
    SavedSettings settings;
    std::vector<std::string> problems;  // see ParsedSavedSettings; empty for a missing file
};

// The most a settings file may hold; a larger file is none of ours.
inline constexpr std::size_t maxSettingsFileSize = 64 * 1024;

// A missing file gives the defaults without a problem: that is the first run. Anything but a
// regular file of at most maxSettingsFileSize bytes gives the defaults with a problem.
LoadedSettings loadSettingsFile(const std::filesystem::path& path);

// Written atomically; throws std::runtime_error naming the file, leaving any old file intact.
void saveSettingsFile(const std::filesystem::path& path, const SavedSettings& settings);

// True when there was a file to remove; throws std::runtime_error naming it when removing fails.
bool removeSettingsFile(const std::filesystem::path& path);

// One line (without the "vorna: " prefix) naming the file and joining the problems (the first
// few, and how many more there are).
std::string settingsWarning(const std::filesystem::path& path, const std::vector<std::string>& problems);

}  // namespace vorna
