#include "app/DisplayModes.h"
#include "app/LaunchOptions.h"
#include "app/MultisampleOptions.h"
#include "app/RunShow.h"
#include "app/SavedSettingsFit.h"
#include "app/SettingsFile.h"
#include "app/SettingsFromOptions.h"
#include "app/SetupDialog.h"
#include "app/SetupDialogModel.h"
#include "app/Version.h"
#include "platform/gfx/CapabilityProbe.h"
#include "platform/gfx/Device.h"
#include "platform/os/Display.h"
#include "platform/os/MessageBox.h"
#include "platform/os/StopSignals.h"
#include "scene/Timeline.h"

#include <SDL.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// The exit code of a launch that cannot go on, with its message already printed.
struct Stop {
    int code;
};

[[noreturn]] void stop(int code, const std::string& message)
{
    std::fprintf(stderr, "vorna: %s\n", message.c_str());
    throw Stop{code};
}

[[noreturn]] void noDisplay(const std::string& why)
{
    stop(exitUsage, why + "; without a display use --render FILE.mp4 or --screenshot BEAT=FILE.png");
}

class SdlVideo {
public:
    SdlVideo()
    {
        // Offline work renders without a window system unless the user picked a driver.
        if (!vorna::os::displayConfigured())
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~SdlVideo()
    {
        if (ok_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// The counts a device made now would offer for its back buffer.
std::vector<vorna::MultisampleOption> multisampleChoices()
{
    std::string error;
    const std::optional<vorna::gfx::Capabilities> capabilities = vorna::gfx::probeCapabilities(error);
    if (!capabilities)
        throw std::runtime_error("cannot read the multisample limits: " + error);
    const std::vector<int> counts(capabilities->sampleCounts.begin(), capabilities->sampleCounts.end());
    return vorna::multisampleOptions(counts);
}

// The largest frame side a device made now renders (the least of its texture, render-buffer and
// viewport limits), 0 when no context can be made, so nothing is known of it.
int deviceFrameLimit()
{
    std::string error;
    const std::optional<vorna::gfx::Capabilities> capabilities = vorna::gfx::probeCapabilities(error);
    if (!capabilities)
        return 0;
    return static_cast<int>(
        std::min({capabilities->maxTextureSize, capabilities->maxRenderTargetSize, capabilities->maxViewportSize}));
}

// Needs SDL video when the options ask for multisampling (the GL driver says what it offers).
vorna::SetupSettings settingsWithoutDialog(const vorna::LaunchOptions& options, const vorna::DisplayModes& modes)
{
    const auto multisample = options.msaa.value_or(0) > 0 ? multisampleChoices() : vorna::multisampleOptions({});
    const vorna::ResolvedSettings resolved = vorna::settingsFromOptions(options, modes, multisample);
    if (!resolved.ok())
        stop(exitUsage, resolved.error);
    return resolved.settings;
}

void warn(const std::string& message) { std::fprintf(stderr, "vorna: %s\n", message.c_str()); }

// Problems with the settings file, all in one line.
void warnAbout(const std::optional<std::filesystem::path>& file, const std::vector<std::string>& problems)
{
    if (file && !problems.empty())
        warn(vorna::settingsWarning(*file, problems));
}

// Remembering is a convenience: failing to save must not stop the show.
void saveSettings(const std::optional<std::filesystem::path>& file, const vorna::SetupSettings& settings)
{
    if (!file) {
        warn("cannot remember the settings: neither XDG_CONFIG_HOME nor HOME gives a folder for them");
        return;
    }
    try {
        vorna::saveSettingsFile(*file, vorna::savedFrom(settings));
    } catch (const std::exception& error) {
        warn(std::string("cannot remember the settings: ") + error.what());
    }
}

int resetSettings()
{
    const auto file = vorna::settingsFilePath();
    if (!file)
        stop(exitFailure, "no settings file: neither XDG_CONFIG_HOME nor HOME gives its folder");
    try {
        const bool removed = vorna::removeSettingsFile(*file);
        std::printf(removed ? "removed %s\n" : "no settings to forget (%s does not exist)\n", file->c_str());
        return 0;
    } catch (const std::exception& error) {
        stop(exitFailure, error.what());
    }
}

// Offline work ignores the remembered settings: they describe the screen, and a rendering should
// not depend on who ran the dialog last.
int launch(std::span<const std::string_view> args, const vorna::LaunchOptions& options)
{
    if (options.resetSettings)
        return resetSettings();

    if (options.headless()) {
        // Offline work must never wait for someone to click a message box away.
        vorna::os::setMessageBoxMode(vorna::os::MessageBoxMode::Console);
        SdlVideo video;
        if (!video.ok() && options.msaa.value_or(0) > 0)
            stop(exitFailure, std::string("cannot start SDL video to read the GL multisample limits: ") + SDL_GetError());
        return vorna::runShow(options, settingsWithoutDialog(options, vorna::DisplayModes{}));
    }

    if (!vorna::os::displayConfigured())
        noDisplay("no display found (DISPLAY and WAYLAND_DISPLAY are unset)");
    SdlVideo video;
    if (!video.ok())
        noDisplay(std::string("cannot open the display (") + SDL_GetError() + ")");
    // The remembered settings; the defaults stand in for whatever of them cannot be used.
    const auto settingsFile = vorna::settingsFilePath();
    vorna::LoadedSettings loaded = settingsFile ? vorna::loadSettingsFile(*settingsFile) : vorna::LoadedSettings{};
    const vorna::SavedSettings& saved = loaded.settings;
    std::vector<std::string>& problems = loaded.problems;
    const vorna::DisplayModes modes = vorna::enumerateDisplayModes();
    if (!options.showsDialog()) {
        const auto multisample = saved.samples > 0 ? multisampleChoices() : vorna::multisampleOptions({});
        // Only a remembered window's size needs the driver's limit: modes come from the display.
        const int glFrameLimit = saved.size && !saved.fullscreen ? deviceFrameLimit() : 0;
        const vorna::LaunchOptions defaults =
            vorna::launchDefaultsFrom(saved, modes, multisample, glFrameLimit, problems);
        warnAbout(settingsFile, problems);
        const vorna::ParsedCommandLine over = vorna::parseCommandLine(args, defaults);
        if (!over.ok())
            stop(exitUsage, over.error);
        return vorna::runShow(over.options, settingsWithoutDialog(over.options, modes));
    }

    if (!gtk_init_check(nullptr, nullptr))
        noDisplay("cannot open the display for the setup dialog");
    const auto multisample = multisampleChoices();
    vorna::SetupDialogModel model(modes, multisample);
    model.choices = vorna::dialogChoicesFrom(saved, modes, multisample, problems);
    warnAbout(settingsFile, problems);
    vorna::SetupDialog dialog(model);
    vorna::SetupOutcome outcome = vorna::SetupOutcome::Exit;
    {
        const vorna::os::StopSignals stopSignals;
        outcome = dialog.run();
        if (const int signal = vorna::os::stopSignal(); signal != 0) {
            std::fprintf(stderr, "vorna: stopped by %s in the setup dialog\n",
                         vorna::os::stopSignalName(signal).data());
            return vorna::os::exitCodeForSignal(signal);
        }
    }
    if (outcome == vorna::SetupOutcome::Exit)
        return 0;
    saveSettings(settingsFile, model.settings());
    return vorna::runShow(options, model.settings());
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const vorna::ParsedCommandLine parsed = vorna::parseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "vorna: %s\nTry 'vorna --help' for more information.\n", parsed.error.c_str());
        return exitUsage;
    }
    if (parsed.options.help) {
        std::fwrite(vorna::usageText().data(), 1, vorna::usageText().size(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("vorna %.*s\n%s", static_cast<int>(vorna::programVersion().size()), vorna::programVersion().data(),
                    "Copyright 2026 the Vorna authors. MIT licence: free to use, copy, change and share.\n"
                    "Contains glslang (BSD-3-Clause and others) and SPIRV-Tools (Apache-2.0) under\n"
                    "their own licences; the copyright file beside the README lists them all.\n");
        return 0;
    }
    if (parsed.options.listScenes) {
        const std::string listing = vorna::timeline::runningOrderListing();
        std::fwrite(listing.data(), 1, listing.size(), stdout);
        return 0;
    }
    try {
        const int code = launch(args, parsed.options);
        // With VORNA_GL_DEBUG the run fails on any GL error, so test runs cannot miss one.
        if (const std::uint32_t errors = vorna::gfx::Device::glErrorsReportedInProcess(); errors != 0) {
            std::fprintf(stderr, "vorna: %u GL errors were reported\n", errors);
            return code != 0 ? code : exitFailure;
        }
        return code;
    } catch (const Stop& early) {
        return early.code;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorna: %s\n", error.what());
        return exitFailure;
    }
}
