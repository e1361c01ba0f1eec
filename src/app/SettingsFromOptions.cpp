/*
 * Resolves launch options into the settings a start needs, without a dialog. A headless run, or a
 * window with a given size, takes its size as it is; other starts pick an entry of the display's
 * mode list. Aspect ratio and samples are settled afterwards, because the aspect may be derived
 * from the final size. Failures come back as text in result.error, possibly beside partly filled
 * settings, so the caller has to check ok() before using them.
 */
#include "app/SettingsFromOptions.h"

#include <array>
#include <cmath>

namespace vorna {

namespace {

// The size of a headless run that names none. A window without a size takes the dimensions of the
// display's default mode instead.
constexpr FrameSize offlineDefaultSize{1280, 720};

std::string sizeText(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// The full-screen mode of that size, preferring the desktop's refresh rate, else the fastest.
int findFullscreenMode(const DisplayModes& displayModes, FrameSize size)
{
    // With 60, 75 and 85 Hz listed for the size, a desktop at 75 stops the search at the second
    // entry, and a desktop at 50 lets it run on to 85. The second result relies on the list's
    // order. Without a match the index stays -1.
    int found = -1;
    for (std::size_t i = 0; i < displayModes.modes.size(); ++i) {
        const DisplayMode& mode = displayModes.modes[i];
        if (mode.width != static_cast<std::uint32_t>(size.width) ||
            mode.height != static_cast<std::uint32_t>(size.height))
            continue;
        found = static_cast<int>(i);  // the list is sorted by refresh rate: later is faster
        if (mode.refreshRate == displayModes.desktop.refreshRate)
            return found;
    }
    return found;
}

std::string offeredSizes(const DisplayModes& displayModes)
{
    std::string text;
    for (const DisplayMode& mode : displayModes.modes) {
        const std::string size = sizeText(mode.width, mode.height);
        // A size already in the text is skipped, so 800x600 at 60 and at 75 Hz is named once.
        if (text.find(size) == std::string::npos)
            text += (text.empty() ? "" : ", ") + size;
    }
    return text;
}

std::string offeredSamples(const std::vector<MultisampleOption>& multisample)
{
    std::string text;
    for (const MultisampleOption& option : multisample)
        text += (text.empty() ? "" : ", ") + std::to_string(option.samples);
    return text;
}

}  // namespace

// Distances are taken between logarithms, so being too wide by some factor counts as much as being
// too narrow by it. 1280x1024 has the ratio 1.25, which lies about 0.065 from 4:3 and 0.247 from
// 16:10, and gives 0. A tie keeps the earlier entry. The height must not be 0.
int nearestAspectIndex(int width, int height)
{
    constexpr std::array<double, 3> ratios = {4.0 / 3.0, 16.0 / 10.0, 16.0 / 9.0};
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    int best = 0;
    for (int i = 1; i < static_cast<int>(ratios.size()); ++i) {
        if (std::abs(std::log(ratio / ratios[i])) < std::abs(std::log(ratio / ratios[best])))
            best = i;
    }
    return best;
}

ResolvedSettings settingsFromOptions(const LaunchOptions& options, const DisplayModes& displayModes,
                                     const std::vector<MultisampleOption>& multisample)
{
    ResolvedSettings result;
    SetupSettings& settings = result.settings;
    // Headless wins over the full-screen default, so an off-screen run is not marked as full
    // screen.
    settings.fullscreen = !options.windowed && !options.headless();
    settings.music = options.music;
    settings.floatTargets = options.floatTargets;
    settings.vsync = true;

    if (options.headless() || (options.windowed && options.size)) {
        const FrameSize size = options.size.value_or(offlineDefaultSize);
        // No list entry stands behind this size, hence the index -1 and the unknown rate 0.
        settings.modeIndex = -1;
        settings.width = size.width;
        settings.height = size.height;
        settings.refreshRate = 0;
    } else {
        // The index chosen below is used to read the list, so an empty list has to end the call
        // first.
        if (displayModes.modes.empty()) {
            result.error = "the display offers no modes";
            return result;
        }
        int index = defaultModeIndex(displayModes.modes, displayModes.desktop);
        // Windows with a size were handled above, so a size here belongs to a full-screen start
        // and must match a listed mode.
        if (options.size) {
            index = findFullscreenMode(displayModes, *options.size);
            if (index < 0) {
                result.error = "--size " + sizeText(options.size->width, options.size->height) +
                               " is not a full-screen mode of this display (it offers " + offeredSizes(displayModes) +
                               "); add --windowed to use any size";
                return result;
            }
        }
        const DisplayMode& mode = displayModes.modes[static_cast<std::size_t>(index)];
        settings.modeIndex = index;
        settings.width = static_cast<int>(mode.width);
        settings.height = static_cast<int>(mode.height);
        // A window does not switch the display's mode, so just the dimensions of the entry are
        // used and the rate is left at 0.
        settings.refreshRate = settings.fullscreen ? static_cast<int>(mode.refreshRate) : 0;
    }

    // A chosen aspect wins. The fallback is computed even then, so width and height have to be set
    // before this line.
    settings.aspectIndex = options.aspectIndex.value_or(nearestAspectIndex(settings.width, settings.height));

    settings.samples = options.msaa.value_or(0);
    // No samples means index 0 without a lookup, which works with an empty list too. A count that
    // is not offered gives a negative index and becomes the error below.
    settings.multisampleIndex = settings.samples == 0 ? 0 : multisampleIndexOf(multisample, settings.samples);
    if (settings.multisampleIndex < 0) {
        result.error = "--msaa " + std::to_string(settings.samples) +
                       " is not supported by the GL driver (it offers " + offeredSamples(multisample) + ")";
    }
    return result;
}

}  // namespace vorna
