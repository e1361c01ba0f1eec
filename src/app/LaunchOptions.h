#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the command line asks for, checked for form and range but not yet against the display
// or the GL driver (see SettingsFromOptions).

namespace vorna {

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

struct ScreenshotRequest {
    float beat = 0.0f;
    std::string file;
    bool operator==(const ScreenshotRequest&) const = default;
};

// Frames FIRST to LAST (both written) of the show at the render's frame rate; frame 0 is beat 0.
struct FrameRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool operator==(const FrameRange&) const = default;
};

struct RenderRequest {
    std::string file;
    int fps = 60;
    std::optional<float> endBeat;  // the end of the show when absent
    std::optional<FrameRange> frames;  // instead of --start and --end
    bool audio = true;     // the soundtrack in the file; the picture follows the music either way
    bool lossless = false;
    std::optional<int> crf{};             // H.264 quality; the encoder's default when absent
    std::optional<std::string> preset{};  // H.264 speed against size
    bool operator==(const RenderRequest&) const = default;
};

struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool listScenes = false;
    bool resetSettings = false;
    bool noDialog = false;

    // Settings that replace the dialog; only accepted when no dialog is shown.
    bool windowed = false;
    std::optional<FrameSize> size;
    std::optional<int> aspectIndex;  // 0 = 4:3, 1 = 16:10, 2 = 16:9
    std::optional<int> msaa;         // samples; 0 = none
    bool music = true;
    bool floatTargets = true;

    bool loop = false;  // the live show starts again at its end
    float startBeat = 0.0f;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<RenderRequest> render;
    int screenshotFps = 60;  // the frames stepped before a screenshot

    // Offline work needs neither a display nor the dialog.
    bool headless() const { return render.has_value() || !screenshots.empty(); }
    bool showsDialog() const { return !noDialog && !headless(); }
};

// Either the options or one line saying what is wrong (without the "vorna: " prefix).
struct ParsedCommandLine {
    LaunchOptions options;
    std::string error;
    bool ok() const { return error.empty(); }
};

// args excludes the program name. The settings start from `defaults` (the remembered ones under
// --no-dialog) and each option given overrides them.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args, const LaunchOptions& defaults = {});

// The --help text.
std::string_view usageText();

}  // namespace vorna
