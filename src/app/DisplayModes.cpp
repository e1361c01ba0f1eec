/*
 * Reads the first display's modes through SDL and turns them into a sorted list a user can choose
 * from. The desktop mode is read first because filtering compares each mode's pixel format with
 * it. An index from defaultModeIndex is a position in exactly the list that was passed to it, so
 * it must not be used on a list filtered or sorted differently.
 */
#include "app/DisplayModes.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

namespace vorna {

std::vector<DisplayMode> filterAndSortModes(std::vector<DisplayMode> modes, const DisplayMode& desktop)
{
    std::erase_if(modes, [&](const DisplayMode& mode) { return mode.format != desktop.format; });
    std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        // The rate decides first, so 1024x768 at 60 Hz comes before 640x480 at 75 Hz; size only
        // orders modes of equal rate.
        if (a.refreshRate != b.refreshRate)
            return a.refreshRate < b.refreshRate;
        if (a.width != b.width)
            return a.width < b.width;
        return a.height < b.height;
    });
    return modes;
}

int defaultModeIndex(const std::vector<DisplayMode>& modes, const DisplayMode& desktop)
{
    const auto found = std::find_if(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
        return mode.width == 800 && mode.height == 600 && mode.format == desktop.format &&
               mode.refreshRate == desktop.refreshRate;
    });
    // 0 is also the answer for an empty list, so the caller must make sure of an entry before
    // using the index.
    return found == modes.end() ? 0 : static_cast<int>(found - modes.begin());
}

std::string modeLabel(const DisplayMode& mode)
{
    std::string label = std::to_string(mode.width) + "x" + std::to_string(mode.height);
    // Virtual and some remote displays report no rate; "(0Hz)" would only puzzle.
    if (mode.refreshRate > 0)
        label += " (" + std::to_string(mode.refreshRate) + "Hz)";
    return label;
}

namespace {

DisplayMode fromSdl(const SDL_DisplayMode& mode)
{
    return DisplayMode{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h),
                       static_cast<std::uint32_t>(mode.refresh_rate), mode.format};
}

}  // namespace

DisplayModes enumerateDisplayModes()
{
    SDL_DisplayMode sdlDesktop{};
    if (SDL_GetDesktopDisplayMode(0, &sdlDesktop) != 0)
        throw std::runtime_error(std::string("cannot read the desktop display mode (SDL_GetDesktopDisplayMode): ") +
                                 SDL_GetError());
    DisplayModes result;
    result.desktop = fromSdl(sdlDesktop);

    // SDL returns a negative number on failure; the loop then runs zero times and the desktop mode
    // becomes the only entry.
    const int count = SDL_GetNumDisplayModes(0);
    std::vector<DisplayMode> modes;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        // A mode that cannot be read is left out rather than ending the list: the others are
        // still usable.
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back(fromSdl(mode));
    }
    result.modes = filterAndSortModes(std::move(modes), result.desktop);
    // Also covers a display whose listed modes are all in another format, so the returned list has
    // at least one entry.
    if (result.modes.empty())
        result.modes.push_back(result.desktop);
    return result;
}

}  // namespace vorna
