// The page's entry points: the page writes the pack into /data, calls vorna_start with the
// form's choices, and hands over the decoded soundtrack through vorna_set_track whenever the
// browser has it (or says through vorna_play_silently that it never will).

#include "app/web/BrowserTrack.h"
#include "app/web/PageStatus.h"
#include "app/web/WebShow.h"
#include "platform/os/FileBytes.h"
#include "platform/os/MessageBox.h"
#include "scene/Timeline.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* packPath = "/data/vorna.pack";

std::unique_ptr<vorna::BrowserTrack> track;
std::unique_ptr<vorna::WebShow> show;

// The pack as the page wrote it, or nothing with `error` saying why.
bool readPack(std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::optional<std::vector<std::uint8_t>> read = vorna::os::readFileBytes(packPath, error);
    if (!read) {
        error += " (the page did not store it)";
        return false;
    }
    bytes = std::move(*read);
    if (bytes.empty()) {
        error = std::string(packPath) + " is empty";
        return false;
    }
    return true;
}

// Runs the start outside the page's call, so vorna_start can return at once and the start may
// yield to the browser between loading frames.
void runShow(void*)
{
    if (show) {
        show->run();
    }
}

// Refuses a launch the wasm cannot run, with the reason on the page.
int refuse(const std::string& reason)
{
    vorna::page::report("error", reason);
    return 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int vorna_start(int width, int height, int aspectIndex, int msaa, int music, int floatTargets,
                                     double testBeat, double startBeat, int startPaused)
{
    if (show && !show->over()) {
        return refuse("the show is already running");
    }
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return refuse("the size " + std::to_string(width) + "x" + std::to_string(height) + " cannot be drawn");
    }
    if (aspectIndex < 0 || aspectIndex > 2) {
        return refuse("unknown aspect choice " + std::to_string(aspectIndex) + " (0 = 4:3, 1 = 16:10, 2 = 16:9)");
    }
    if (msaa < 0) {
        return refuse("anti-aliasing of " + std::to_string(msaa) + " samples");
    }
    std::vector<std::uint8_t> pack;
    if (std::string error; !readPack(pack, error)) {
        return refuse(error);
    }
    // Message boxes would stop a page; their text goes to the console.
    vorna::os::setMessageBoxMode(vorna::os::MessageBoxMode::Console);

    vorna::WebLaunch launch;
    launch.width = static_cast<std::uint32_t>(width);
    launch.height = static_cast<std::uint32_t>(height);
    launch.aspectIndex = aspectIndex;
    launch.samples = static_cast<std::uint32_t>(msaa);
    launch.music = music != 0;
    launch.floatTargets = floatTargets != 0;
    launch.testBeat = testBeat;
    launch.startBeat = std::isfinite(startBeat) ? std::max(startBeat, 0.0) : 0.0;
    launch.startPaused = startPaused != 0;
    // The previous run (ended) goes first: one engine and one GL context at a time.
    show.reset();
    try {
        show = std::make_unique<vorna::WebShow>(launch, std::move(pack), track);
    } catch (const std::exception& error) {
        return refuse(std::string("cannot set up the show: ") + error.what());
    }
    emscripten_async_call(runShow, nullptr, 0);
    return 0;
}

EMSCRIPTEN_KEEPALIVE void vorna_set_track(float* samples, int frames, int channels, int sampleRate)
{
    if (samples == nullptr || frames <= 0 || channels <= 0 || sampleRate <= 0) {
        std::free(samples);
        vorna::page::report("error", "the decoded soundtrack is empty (" + std::to_string(frames) + " frames, " +
                                         std::to_string(channels) + " channels, " + std::to_string(sampleRate) + " Hz)");
        return;
    }
    try {
        track = std::make_unique<vorna::BrowserTrack>(samples, frames, channels, sampleRate);
    } catch (const std::exception& error) {
        vorna::page::report("error", std::string("cannot keep the decoded soundtrack: ") + error.what());
    }
}

// The live show's playback as the program's keys work it: 0 pause or resume, 1 skip forward,
// 2 skip back, 3 start over, 4 end. 0 when there is no live show to command.
EMSCRIPTEN_KEEPALIVE int vorna_command(int command)
{
    if (!show || command < 0 || command > static_cast<int>(vorna::PageCommand::End)) {
        return 0;
    }
    return show->command(static_cast<vorna::PageCommand>(command)) ? 1 : 0;
}

// Moves the live show to the grid frame at or after `beat`, as the program's seeks do.
EMSCRIPTEN_KEEPALIVE int vorna_seek(double beat) { return show && std::isfinite(beat) && show->seek(beat) ? 1 : 0; }

// A frame link's next frame: the page draws several beats with one start of the engine.
EMSCRIPTEN_KEEPALIVE int vorna_draw_beat(double beat) { return show && show->drawBeat(beat) ? 1 : 0; }

// The beat on screen (-1 without a show), and whether the live show is paused.
EMSCRIPTEN_KEEPALIVE double vorna_beat() { return show ? show->beat() : -1.0; }

EMSCRIPTEN_KEEPALIVE int vorna_paused() { return show && show->paused() ? 1 : 0; }

// The scenes in running order for the page's timeline, as JSON:
// {"end": beats, "scenes": [{"name": "the manta", "start": beat, "end": beat}, ...]}.
EMSCRIPTEN_KEEPALIVE const char* vorna_running_order()
{
    static const std::string json = [] {
        namespace timeline = vorna::timeline;
        std::string text = "{\"end\":" + std::to_string(timeline::endOfShow) + ",\"scenes\":[";
        for (const timeline::Window& window : timeline::runningOrder) {
            if (text.back() == '}') {
                text += ',';
            }
            const float end = std::min(window.end + timeline::scheduleOffset, timeline::endOfShow);
            text += "{\"name\":\"" + std::string(timeline::sceneTitle(window.scene)) +
                    "\",\"start\":" + std::to_string(window.start + timeline::scheduleOffset) +
                    ",\"end\":" + std::to_string(end) + "}";
        }
        return text + "]}";
    }();
    return json.c_str();
}

// The soundtrack could not be had: a show waiting for it plays silently instead.
EMSCRIPTEN_KEEPALIVE void vorna_play_silently()
{
    if (show) {
        show->playSilently();
    }
}

}  // extern "C"
