/*
 * Renders pictures or a video by stepping the engine along a frame grid, so the result does not
 * depend on how fast the machine draws. OfflineRun ties the manual clock, the music, the engine
 * and the stepper together; takeScreenshots and renderVideo start it, move it with runAt and read
 * the back buffer after each stop. Both poll the stop signal, which also cuts the stepping short,
 * and turn it into the exit code.
 */
#include "app/OfflineShow.h"

#include "app/EncodeQueue.h"
#include "app/EngineSettingsFrom.h"
#include "app/stepping/FrameStepper.h"
#include "engine/DemoSystem.h"
#include "platform/image/PngWriter.h"
#include "platform/os/EmbeddedResource.h"
#include "platform/os/StopSignals.h"
#include "platform/video/ProgressReporter.h"
#include "platform/video/VideoWriter.h"
#include "scene/Timeline.h"
#include "scenes/SceneFactory.h"
#include "timing/music/MusicPlayer.h"
#include "timing/music/OfflineMusic.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace vorna {

namespace {

// Runs a started engine on a clock that only the frame grid moves. The show always starts at
// beat 0, whatever the first picture asked for: the frames before it are stepped, so every
// picture is the one a whole run shows.
class OfflineRun {
public:
    // The callbacks given to the engine and the stepper capture this, so an OfflineRun must stay
    // where it was built.
    OfflineRun(const SetupSettings& settings, int fps)
        : settings_(settings), system_(clock_, 0.0f),
          stepper_(system_, fps, [this](std::int64_t nanoseconds) { clock_.set(nanoseconds); })
    {
        system_.setSceneFactory(createScene);
        stepper_.setStopCheck([] { return os::stopSignal() != 0; });
        if (settings.music) {
            music_ = std::make_unique<OfflineMusic>();
            // The spectrum is looked up at the frame's own time, so scenes see the same levels
            // however long a frame takes to draw.
            system_.setSpectrumSource(
                [this] { return music_->spectrumLevelAt(static_cast<double>(clock_.counter()) * 1e-9); });
        }
    }

    // 0 or prints why the engine did not start and returns 1.
    int start()
    {
        const int code = system_.startEngine(engineSettingsFrom(settings_, true), os::embeddedResource());
        if (code != 0) {
            std::fprintf(stderr, "vorna: the engine did not start (code %d): %s\n", code, system_.lastError().c_str());
            return 1;
        }
        return 0;
    }

    FrameStepper& stepper() { return stepper_; }
    bool finished() const { return system_.quitRequested(); }
    bool readFrame(std::vector<std::uint8_t>& rgba) { return system_.device()->readBackBuffer(rgba); }
    OfflineMusic* music() const { return music_.get(); }

private:
    SetupSettings settings_;
    os::ManualClock clock_;
    // The clock and the music are declared before system_ and stepper_: members are destroyed in
    // reverse order, so what the callbacks read outlives the objects that call them.
    std::unique_ptr<OfflineMusic> music_;
    DemoSystem system_;
    FrameStepper stepper_;
};

int takeScreenshots(const LaunchOptions& options, const SetupSettings& settings)
{
    std::vector<ScreenshotRequest> shots = options.screenshots;
    // In rising beat order a single forward run passes the shots one after another. Shots at the
    // same beat keep the order they were given in.
    std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.beat < b.beat; });
    OfflineRun run(settings, options.screenshotFps);
    if (int code = run.start(); code != 0) {
        return code;
    }
    FrameStepper& stepper = run.stepper();
    std::vector<std::uint8_t> rgba;
    for (const ScreenshotRequest& shot : shots) {
        // The check runs shot by shot, so pictures at earlier beats are already on disk when a
        // later beat turns out to lie past the end.
        if (shot.beat < options.startBeat || shot.beat >= timeline::endOfShow) {
            std::fprintf(stderr, "vorna: beat %g is outside the show (%g to %g); %s not written\n",
                         static_cast<double>(shot.beat), static_cast<double>(options.startBeat),
                         static_cast<double>(timeline::endOfShow), shot.file.c_str());
            return 1;
        }
        // Stepping stops early on a stop request too (see OfflineRun).
        stepper.runAt(stepper.timeOfBeat(shot.beat), true);
        // Checked before the picture is read, because stepping that stopped early leaves a frame
        // from before the requested beat.
        if (const int signal = os::stopSignal(); signal != 0) {
            std::fprintf(stderr, "vorna: stopped by %s before the screenshot at beat %g (%s not written)\n",
                         os::stopSignalName(signal).data(), static_cast<double>(shot.beat), shot.file.c_str());
            return os::exitCodeForSignal(signal);
        }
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

// The frames of the show a render writes, last excluded.
struct Frames {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

Frames framesToRender(const LaunchOptions& options, const FrameStepper& stepper)
{
    const RenderRequest& request = *options.render;
    const std::int64_t showFrames = stepper.framesBefore(timeline::endOfShow);
    if (request.frames) {
        if (request.frames->last >= showFrames) {
            std::fprintf(stderr, "vorna: the show has frames 0 to %lld at %d per second; --frames asks for %lld:%lld\n",
                         static_cast<long long>(showFrames - 1), request.fps,
                         static_cast<long long>(request.frames->first), static_cast<long long>(request.frames->last));
            // An empty range tells renderVideo to give up. The reason is printed here, so the
            // caller adds its own message just for ranges given in beats.
            return {};
        }
        // The request includes its last frame and Frames does not: 10:19 becomes 10 to 20, which
        // is ten frames.
        return {request.frames->first, request.frames->last + 1};
    }
    const double endBeat = std::min<double>(request.endBeat.value_or(timeline::endOfShow), timeline::endOfShow);
    // Both ends round up to the first frame at or after their beat. A render that ends at beat 16
    // and another that starts there therefore meet without sharing or losing a frame.
    return {stepper.framesBefore(options.startBeat), stepper.framesBefore(endBeat)};
}

int renderVideo(const LaunchOptions& options, const SetupSettings& settings)
{
    const RenderRequest& request = *options.render;
    OfflineRun run(settings, request.fps);
    FrameStepper& stepper = run.stepper();
    // The stepper can count frames before the engine runs, so an empty range ends here without
    // starting it or opening the output file.
    const Frames frames = framesToRender(options, stepper);
    if (frames.end <= frames.first) {
        if (!request.frames) {
            std::fprintf(stderr, "vorna: no frame to render between beat %g and beat %g\n",
                         static_cast<double>(options.startBeat),
                         static_cast<double>(request.endBeat.value_or(timeline::endOfShow)));
        }
        return 1;
    }
    if (int code = run.start(); code != 0) {
        return code;
    }
    // Without audio in the file the run still has its music, which keeps feeding the spectrum.
    // Null here just leaves the sound out of the output.
    OfflineMusic* music = request.audio ? run.music() : nullptr;
    video::VideoFormat format;
    format.width = settings.width;
    format.height = settings.height;
    format.fps = request.fps;
    format.audio = music != nullptr;
    format.sampleRate = music != nullptr ? music->sampleRate() : 44100;
    format.lossless = request.lossless;
    format.crf = request.crf;
    format.preset = request.preset;
    video::VideoWriter writer(request.file, format);

    os::SteadyClock wallClock;
    video::ProgressReporter progress(stderr, frames.end - frames.first, wallClock);
    std::vector<std::uint8_t> rgba;
    // The sound of frame k runs from its start to the next frame's, so a file of frames A to B
    // holds exactly their sound and files of neighbouring ranges join without a gap.
    const auto sampleAt = [&](std::int64_t frame) { return frame * format.sampleRate / request.fps; };
    std::vector<float> chunk;
    EncodeQueue queue(writer);
    int stoppedBy = 0;
    std::int64_t frame = frames.first;
    for (; frame < frames.end; ++frame) {
        // A stop request still finishes the file: what was drawn so far plays, with its sound.
        if (!stepper.runAt(stepper.frameTime(frame), true) || os::stopSignal() != 0) {
            stoppedBy = os::stopSignal();
            break;
        }
        if (run.finished() || !run.readFrame(rgba)) {
            break;
        }
        chunk.clear();
        if (music != nullptr) {
            // Padded with silence where the track ends before the picture.
            music->read(sampleAt(frame), sampleAt(frame + 1), chunk);
            // The samples come straight from the offline track and not through MusicPlayer, so its
            // volume has to be applied here.
            for (float& sample : chunk) {
                sample *= MusicPlayer::volume;
            }
        }
        queue.push(rgba, chunk);
        // Counts from the start of the range: in a render of frames 100 to 199 the first update
        // reports 1 of 100.
        progress.update(frame + 1 - frames.first);
    }
    // Comes after a stop as well as after the last frame, and before framesWritten() is read for
    // the messages below.
    queue.finish();
    progress.finish();
    if (stoppedBy != 0) {
        // Frames over fps gives seconds, and tempo is in beats per minute. Frame 120 at 60 fps is
        // 2 seconds, which would be beat 4 at a tempo of 120.
        const double beat = static_cast<double>(frame) / request.fps * timeline::tempo / 60.0;
        std::fprintf(stderr, "vorna: stopped by %s at frame %lld (beat %.2f): %lld frames written to %s\n",
                     os::stopSignalName(stoppedBy).data(), static_cast<long long>(frame), beat,
                     static_cast<long long>(writer.framesWritten()), request.file.c_str());
        return os::exitCodeForSignal(stoppedBy);
    }
    std::fprintf(stderr, "vorna: %lld frames written to %s\n", static_cast<long long>(writer.framesWritten()),
                 request.file.c_str());
    return 0;
}

}  // namespace

int renderOffline(const LaunchOptions& options, const SetupSettings& settings)
{
    // Lives until the job returns, because the stepper's stop check and both kinds of job ask
    // os::stopSignal() throughout.
    const os::StopSignals stopSignals;
    try {
        return options.render ? renderVideo(options, settings) : takeScreenshots(options, settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorna: %s\n", error.what());
        return 1;
    }
}

}  // namespace vorna
