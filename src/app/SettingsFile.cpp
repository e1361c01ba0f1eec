#include "app/SettingsFile.h"

#include "platform/os/AtomicFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace vorna {

namespace {

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::filesystem::path> settingsFilePath()
{
    auto config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config) {
        const auto home = absoluteFromEnvironment("HOME");
        if (!home)
            return std::nullopt;
        config = *home / ".config";
    }
    return *config / "vorna" / "settings.ini";
}

LoadedSettings loadSettingsFile(const std::filesystem::path& path)
{
    LoadedSettings loaded;
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error)
        return loaded;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (!std::filesystem::is_directory(path, error) && in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (std::filesystem::is_directory(path, error) || !in || in.bad()) {
        loaded.problems.push_back("cannot read it, used the defaults");
        return loaded;
    }
    ParsedSavedSettings parsed = parseSavedSettings(text);
    loaded.settings = parsed.settings;
    loaded.problems = std::move(parsed.problems);
    return loaded;
}

void saveSettingsFile(const std::filesystem::path& path, const SavedSettings& settings)
{
    os::writeFileAtomically(path, formatSavedSettings(settings));
}

bool removeSettingsFile(const std::filesystem::path& path)
{
    std::error_code error;
    const bool removed = std::filesystem::remove(path, error);
    if (error)
        throw std::runtime_error("cannot remove " + path.string() + ": " + error.message());
    return removed;
}

std::string settingsWarning(const std::filesystem::path& path, const std::vector<std::string>& problems)
{
    std::string line = "settings file " + path.string() + ": ";
    for (std::size_t i = 0; i < problems.size(); ++i)
        line += (i ? "; " : "") + problems[i];
    return line;
}

}  // namespace vorna
