#include "app/OfflineShow.h"

#include "app/EngineSettingsFrom.h"
#include "app/stepping/SteppedShow.h"
#include "engine/DemoSystem.h"
#include "platform/image/PngWriter.h"
#include "platform/os/EmbeddedResource.h"
#include "platform/video/ProgressReporter.h"
#include "platform/video/VideoWriter.h"
#include "scene/Timeline.h"
#include "timing/music/MusicPlayer.h"
#include "timing/music/OfflineMusic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace vorna {

namespace {

constexpr double secondsPerBeat = 60.0 / timeline::tempo;

// Runs a started engine on a clock that the caller steps frame by frame.
class OfflineRun {
public:
    OfflineRun(const LaunchOptions& options, const SetupSettings& settings)
        : settings_(settings), show_(options.startBeat)
    {
        if (settings.music) {
            music_ = std::make_unique<OfflineMusic>();
            show_.system().setSpectrumSource(
                [this] { return music_->spectrumLevelAt(SteppedShow::secondsAt(show_.beat())); });
        }
    }

    // 0 or prints why the engine did not start and returns 1.
    int start()
    {
        DemoSystem& system = show_.system();
        const int code = system.startEngine(engineSettingsFrom(settings_, true), os::embeddedResource());
        if (code != 0) {
            std::fprintf(stderr, "vorna: the engine did not start (code %d): %s\n", code, system.lastError().c_str());
            return 1;
        }
        return 0;
    }

    SteppedShow& show() { return show_; }
    bool finished() const { return show_.system().quitRequested(); }
    bool readFrame(std::vector<std::uint8_t>& rgba) { return show_.system().device()->readBackBuffer(rgba); }
    OfflineMusic* music() const { return music_.get(); }

private:
    SetupSettings settings_;
    std::unique_ptr<OfflineMusic> music_;
    SteppedShow show_;
};

int takeScreenshots(const LaunchOptions& options, const SetupSettings& settings)
{
    std::vector<ScreenshotRequest> shots = options.screenshots;
    std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.beat < b.beat; });
    OfflineRun run(options, settings);
    if (int code = run.start(); code != 0) {
        return code;
    }
    std::vector<std::uint8_t> rgba;
    for (const ScreenshotRequest& shot : shots) {
        if (shot.beat < options.startBeat || shot.beat >= timeline::endOfShow) {
            std::fprintf(stderr, "vorna: beat %g is outside the show (%g to %g); %s not written\n",
                         static_cast<double>(shot.beat), static_cast<double>(options.startBeat),
                         static_cast<double>(timeline::endOfShow), shot.file.c_str());
            return 1;
        }
        run.show().drawShot(shot.beat);
        std::string error;
        if (!run.readFrame(rgba) ||
            !image::writePng(shot.file, static_cast<std::uint32_t>(settings.width),
                             static_cast<std::uint32_t>(settings.height), rgba.data(), error)) {
            std::fprintf(stderr, "vorna: cannot write %s: %s\n", shot.file.c_str(), error.c_str());
            return 1;
        }
        std::fprintf(stderr, "vorna: beat %g written to %s\n", static_cast<double>(shot.beat), shot.file.c_str());
    }
    return 0;
}

int renderVideo(const LaunchOptions& options, const SetupSettings& settings)
{
    const RenderRequest& request = *options.render;
    const double endBeat = std::min<double>(request.endBeat.value_or(timeline::endOfShow), timeline::endOfShow);
    const double startBeat = options.startBeat;
    const auto frames = static_cast<std::int64_t>(
        std::ceil((endBeat - startBeat) * secondsPerBeat * request.fps - 1e-9));
    if (frames <= 0) {
        std::fprintf(stderr, "vorna: nothing to render between beat %g and beat %g\n", startBeat, endBeat);
        return 1;
    }

    OfflineRun run(options, settings);
    if (int code = run.start(); code != 0) {
        return code;
    }
    video::VideoFormat format;
    format.width = settings.width;
    format.height = settings.height;
    format.fps = request.fps;
    format.audio = run.music() != nullptr;
    format.sampleRate = run.music() != nullptr ? run.music()->sampleRate() : 44100;
    video::VideoWriter writer(request.file, format);

    os::SteadyClock wallClock;
    video::ProgressReporter progress(stderr, frames, wallClock);
    std::vector<std::uint8_t> rgba;
    // The next sample of the soundtrack to mux: the sound starts where the picture starts.
    std::int64_t nextSample =
        run.music() != nullptr ? static_cast<std::int64_t>(SteppedShow::secondsAt(startBeat) * run.music()->sampleRate()) : 0;
    std::vector<float> chunk;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        const double beat = startBeat + static_cast<double>(frame) / (request.fps * secondsPerBeat);
        run.show().frameAt(beat, true);
        if (run.finished() || !run.readFrame(rgba)) {
            break;
        }
        writer.writeFrame(rgba);
        if (OfflineMusic* music = run.music()) {
            // The sound of this frame's duration, at the volume the live show plays it.
            const double frameEnd = SteppedShow::secondsAt(startBeat) + static_cast<double>(frame + 1) / request.fps;
            const std::int64_t until =
                std::min<std::int64_t>(music->frames(), static_cast<std::int64_t>(frameEnd * music->sampleRate()));
            if (until > nextSample) {
                chunk.assign(music->samples().begin() + nextSample * 2, music->samples().begin() + until * 2);
                for (float& sample : chunk) {
                    sample *= MusicPlayer::volume;
                }
                writer.writeAudio(chunk);
                nextSample = until;
            }
        }
        progress.update(frame + 1);
    }
    writer.finish();
    progress.finish();
    std::fprintf(stderr, "vorna: %lld frames written to %s\n", static_cast<long long>(writer.framesWritten()),
                 request.file.c_str());
    return 0;
}

}  // namespace

int renderOffline(const LaunchOptions& options, const SetupSettings& settings)
{
    try {
        return options.render ? renderVideo(options, settings) : takeScreenshots(options, settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorna: %s\n", error.what());
        return 1;
    }
}

}  // namespace vorna
