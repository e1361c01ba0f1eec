#include "app/web/WebShow.h"

#include "app/web/BrowserAudio.h"
#include "app/web/BrowserMusic.h"
#include "app/web/PageStatus.h"
#include "engine/LoadingRingGeometry.h"
#include "platform/fx/TranslationFile.h"
#include "scene/Timeline.h"
#include "scenes/SceneFactory.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace vorna {

namespace {

constexpr const char* effectsPath = "/data/effects.gles";

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", value);
    return text;
}

}  // namespace

WebShow::WebShow(const WebLaunch& launch, std::vector<std::uint8_t> scrambledPack,
                 const std::unique_ptr<BrowserTrack>& track)
    : launch_(launch), pack_(std::move(scrambledPack)), track_(track)
{
    // The show always runs from beat 0 on the program's grid of frames, so a link, a seek or a
    // later start shows the frame the program shows there.
    live_ = std::make_unique<DemoSystem>(frameClock_, 0.0f);
    if (launch_.frameLink()) {
        stepper_ = std::make_unique<FrameStepper>(*live_, FrameStepper::defaultFps,
                                                  [this](std::int64_t nanoseconds) { frameClock_.set(nanoseconds); });
    } else {
        // No wait: the browser's animation frames pace the loop.
        playback_ = std::make_unique<LivePlayback>(
            *live_, frameClock_, position_, [this](const std::string& title) { showState(title); },
            [](std::chrono::milliseconds) {});
    }
    live_->setSceneFactory(createScene);
    system_ = live_.get();
    system_->setMusicFactory([this]() -> std::unique_ptr<ShowMusic> { return std::make_unique<BrowserMusic>(track_); });
    system_->setHostYield([this](std::uint32_t ms) {
        if (launch_.frameLink()) {
            glFailed("a loading frame");
        }
        if (!over_) {
            page::reportLoading(std::min(1.0, system_->loadingSteps() / double(ringSegments)));
        }
        // Asyncify unwinds to the browser here, which shows the frame, and resumes the start.
        emscripten_sleep(ms);
    });
}

WebShow::~WebShow() { page::hidePointer(false); }

int WebShow::startEngine()
{
    EngineSettings settings;
    settings.width = launch_.width;
    settings.height = launch_.height;
    settings.aspectIndex = launch_.aspectIndex;
    settings.samples = launch_.samples;
    settings.floatTargets = launch_.floatTargets;
    settings.music = launch_.music && !launch_.frameLink();
    // A frame link is the program's screenshot: no pause on the finished ring.
    settings.visible = !launch_.frameLink();
    // The page runs without threads (no cross-origin isolation needed): the loading thread
    // decodes and translates what workers would.
    settings.workerThreads = false;
    settings.vsync = true;
    page::reportLoading(0.0);
    // This build has no shader compiler: every effect comes translated from the native build.
    if (std::string error; !fx::loadEffectTranslations(effectsPath, error)) {
        finish("error", error);
        return -1;
    }
    try {
        const int code = system_->startEngine(settings, pack_);
        if (code != 0) {
            return code;
        }
    } catch (const std::exception& error) {
        finish("error", std::string("the engine did not start: ") + error.what());
        return -1;
    }
    pack_ = {};
    return 0;
}

void WebShow::run()
{
    if (const int code = startEngine(); code != 0) {
        if (code > 0) {
            finish("error", "the engine did not start (code " + std::to_string(code) + "): " + system_->lastError());
        }
        return;
    }
    if (over_) {
        return;  // a failure during loading has been reported
    }
    if (launch_.frameLink()) {
        drawFrameLink(launch_.testBeat);
        return;
    }
    // The engine starts while the browser still decodes the soundtrack; the show itself waits
    // for it, on the finished ring, so that picture and sound begin together.
    while (launch_.music && !track_ && !silent_ && !over_) {
        emscripten_sleep(20);
    }
    if (over_) {
        return;
    }
    page::hidePointer(true);
    if (launch_.startPaused) {
        playback_->apply(ShowCommand::TogglePause);
    }
    playback_->begin(static_cast<float>(launch_.startBeat));
    page::report("playing");
    emscripten_request_animation_frame_loop(animationFrame, this);
}

void WebShow::drawFrameLink(double beat)
{
    if (!(beat >= 0.0 && beat < timeline::endOfShow)) {
        char text[96];
        std::snprintf(text, sizeof text, "beat %g is outside the show (0 to %g)", beat,
                      static_cast<double>(timeline::endOfShow));
        finish("error", text);
        return;
    }
    stepper_->runAt(stepper_->timeOfBeat(beat), true);
    // A show without a visible window draws without presenting; the link's frame is for the page.
    system_->device()->present();
    if (glFailed("the frame")) {
        return;
    }
    if (!system_->lastError().empty()) {
        finish("error", "the frame failed: " + system_->lastError());
        return;
    }
    // The frame stays on the canvas; the page's screenshot is taken from it.
    page::report("ready");
}

bool WebShow::drawBeat(double beat)
{
    if (!stepper_ || over_ || !system_->running()) {
        return false;
    }
    drawFrameLink(beat);
    return true;
}

bool WebShow::command(PageCommand command)
{
    if (!playback_ || over_ || !system_->running()) {
        return false;
    }
    switch (command) {
    case PageCommand::TogglePause: playback_->apply(ShowCommand::TogglePause); break;
    case PageCommand::SkipForward: playback_->apply(ShowCommand::SkipForward); break;
    case PageCommand::SkipBack: playback_->apply(ShowCommand::SkipBack); break;
    case PageCommand::Restart: playback_->apply(ShowCommand::Restart); break;
    case PageCommand::End: finish("ended"); break;
    }
    return true;
}

bool WebShow::seek(double beat)
{
    if (!playback_ || over_ || !system_->running()) {
        return false;
    }
    playback_->seek(static_cast<float>(beat));
    return true;
}

double WebShow::beat() const
{
    if (playback_) {
        return playback_->beat();
    }
    return system_->currentBeat();
}

void WebShow::showState(const std::string&)
{
    // The page writes the title itself, from the beat and the scene's name it reads back.
    page::report(playback_->paused() ? "paused" : "resumed");
}

bool WebShow::glFailed(const char* after)
{
    if (!glError_.empty()) {
        return true;
    }
    gfx::Device* device = system_->device();
    const std::uint32_t error = device != nullptr ? device->takeGlError() : 0;
    if (error == 0) {
        return false;
    }
    glError_ = "WebGL error " + hex(error) + " after " + after;
    finish("error", glError_);
    return true;
}

EM_BOOL WebShow::animationFrame(double, void* self)
{
    auto* show = static_cast<WebShow*>(self);
    if (show->over_) {
        return EM_FALSE;
    }
    show->playback_->frame(false);
    if (!show->system_->lastError().empty()) {
        show->finish("error", "the show stopped: " + show->system_->lastError());
        return EM_FALSE;
    }
    if (show->system_->quitRequested()) {
        show->finish("ended");
        return EM_FALSE;
    }
    return EM_TRUE;
}

void WebShow::finish(const char* kind, const std::string& text)
{
    if (over_) {
        return;
    }
    over_ = true;
    if (auto release = system_->musicRelease()) {
        release();
    }
    page::hidePointer(false);
    page::report(kind, text);
}

}  // namespace vorna
