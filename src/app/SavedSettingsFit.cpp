/*
 * Fits remembered settings to the modes and sample counts of this run, once for the dialog and
 * once for a start without it. Both paths look a size up with findMode and a sample count with
 * fitSamples, and both append a phrase to the caller's problems list instead of failing. The
 * dialog path hands on list indices, while the launch path hands on sizes and counts that
 * settingsFromOptions can resolve again. savedFrom goes the other way and turns finished settings
 * into the record to store.
 */
#include "app/SavedSettingsFit.h"

#include <optional>

namespace vorna {

namespace {

std::string sizeText(FrameSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

bool sameSize(const DisplayMode& mode, FrameSize size)
{
    // The mode's fields are unsigned and the size's are signed, so the size is converted before
    // comparing.
    return mode.width == static_cast<std::uint32_t>(size.width) && mode.height == static_cast<std::uint32_t>(size.height);
}

// The mode of that size at the saved rate, else at the desktop's rate, else the first of that size.
int findMode(const DisplayModes& displayModes, FrameSize size, int refreshRate)
{
    // Both fallbacks keep their first match. With 800x600 listed at 60, 75 and 85 Hz and a desktop
    // at 75, a saved 85 returns the third entry at once, and a saved 100 ends with the second. If
    // the desktop ran at 50, the saved 100 would end with the first. The result is -1 when the
    // size is not listed.
    int bySize = -1;
    int byDesktopRate = -1;
    for (std::size_t i = 0; i < displayModes.modes.size(); ++i) {
        const DisplayMode& mode = displayModes.modes[i];
        if (!sameSize(mode, size))
            continue;
        const int index = static_cast<int>(i);
        // A saved rate of 0 means unknown, as after a windowed start, and must not be compared
        // with the list.
        if (refreshRate > 0 && mode.refreshRate == static_cast<std::uint32_t>(refreshRate))
            return index;
        if (bySize < 0)
            bySize = index;
        if (byDesktopRate < 0 && mode.refreshRate == displayModes.desktop.refreshRate)
            byDesktopRate = index;
    }
    return byDesktopRate >= 0 ? byDesktopRate : bySize;
}

// The saved sample count when the driver offers it, else "none" with a problem.
int fitSamples(const SavedSettings& saved, const std::vector<MultisampleOption>& multisample,
               std::vector<std::string>& problems)
{
    // Zero passes without a lookup, so having no multisampling saved is not a problem even when
    // the driver's list is empty.
    if (saved.samples == 0 || multisampleIndexOf(multisample, saved.samples) >= 0)
        return saved.samples;
    problems.push_back("msaa=" + std::to_string(saved.samples) + " is not offered by the GL driver, used none");
    return 0;
}

// Why a window of that size cannot be opened here, if it cannot.
std::optional<std::string> windowTooLarge(FrameSize size, const DisplayMode& desktop, int glFrameLimit)
{
    // A desktop size of 0 means unknown and skips this check. Either side alone is enough to
    // refuse: 1280x1200 does not fit a 1920x1080 screen although it is narrower.
    if (desktop.width > 0 && desktop.height > 0 &&
        (static_cast<std::uint32_t>(size.width) > desktop.width ||
         static_cast<std::uint32_t>(size.height) > desktop.height))
        return "is larger than this screen (" + std::to_string(desktop.width) + "x" + std::to_string(desktop.height) +
               ")";
    if (glFrameLimit > 0 && (size.width > glFrameLimit || size.height > glFrameLimit))
        return "is larger than the GL driver draws (at most " + std::to_string(glFrameLimit) + " pixels a side)";
    return std::nullopt;
}

}  // namespace

SetupDialogModel::Choices dialogChoicesFrom(const SavedSettings& saved, const DisplayModes& displayModes,
                                            const std::vector<MultisampleOption>& multisample,
                                            std::vector<std::string>& problems)
{
    SetupDialogModel::Choices choices;
    choices.fullscreen = saved.fullscreen;
    choices.music = saved.music;
    // The dialog's check box disables what the saved flag enables, so the value is inverted here
    // and again in SetupDialogModel::start.
    choices.disableFloatTargets = !saved.floatTargets;
    choices.aspectIndex = saved.aspectIndex;
    // The default goes in first and stands unless the saved size is found below. With no modes it
    // is -1, which keeps Start unavailable.
    choices.resolutionIndex =
        displayModes.modes.empty() ? -1 : defaultModeIndex(displayModes.modes, displayModes.desktop);
    if (saved.size) {
        const int found = findMode(displayModes, *saved.size, saved.refreshRate);
        if (found >= 0) {
            choices.resolutionIndex = found;
        } else if (choices.resolutionIndex >= 0) {
            // The phrase names the replacement mode, so it is added only when there is one; an
            // empty mode list gives no phrase.
            problems.push_back("size=" + sizeText(*saved.size) + " is not a mode of this display, used " +
                               modeLabel(displayModes.modes[static_cast<std::size_t>(choices.resolutionIndex)]));
        }
    }
    const int samples = fitSamples(saved, multisample, problems);
    // samples is now 0 or an offered count. The lower bound of 0 selects the first entry if the
    // list has none for 0 samples; an empty list has nothing to select and gives -1.
    choices.multisampleIndex = multisample.empty() ? -1 : std::max(0, multisampleIndexOf(multisample, samples));
    return choices;
}

LaunchOptions launchDefaultsFrom(const SavedSettings& saved, const DisplayModes& displayModes,
                                 const std::vector<MultisampleOption>& multisample, int glFrameLimit,
                                 std::vector<std::string>& problems)
{
    LaunchOptions options;
    options.windowed = !saved.fullscreen;
    options.music = saved.music;
    options.floatTargets = saved.floatTargets;
    // A window may have any size the screen and the driver take; full screen needs a mode the
    // display offers. The aspect was chosen for that size, so it comes only with it.
    if (saved.size && !saved.fullscreen) {
        if (const auto tooLarge = windowTooLarge(*saved.size, displayModes.desktop, glFrameLimit)) {
            problems.push_back("size=" + sizeText(*saved.size) + " " + *tooLarge + ", used the default size");
        } else {
            options.size = saved.size;
            options.aspectIndex = saved.aspectIndex;
        }
    } else if (saved.size && findMode(displayModes, *saved.size, saved.refreshRate) >= 0) {
        // Only the presence of the size counts here, because the options carry a size and not a
        // list index. The saved rate steers which mode findMode picks, not whether it finds one.
        options.size = saved.size;
        options.aspectIndex = saved.aspectIndex;
    } else if (saved.size) {
        problems.push_back("size=" + sizeText(*saved.size) + " is not a full-screen mode of this display, used the default mode");
    }
    options.msaa = fitSamples(saved, multisample, problems);
    return options;
}

SavedSettings savedFrom(const SetupSettings& settings)
{
    SavedSettings saved;
    saved.fullscreen = settings.fullscreen;
    // The size is stored for windows too, whose refreshRate is 0; findMode then skips the rate
    // match on the next run.
    saved.size = FrameSize{settings.width, settings.height};
    saved.refreshRate = settings.refreshRate;
    saved.aspectIndex = settings.aspectIndex;
    saved.samples = settings.samples;
    saved.music = settings.music;
    saved.floatTargets = settings.floatTargets;
    return saved;
}

}  // namespace vorna
