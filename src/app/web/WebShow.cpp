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
    if (launch_.frameLink()) {
        live_ = std::make_unique<DemoSystem>(linkClock_, 0.0f);
        // The program's screenshots step on this grid too, so a link shows the frame they do.
        stepper_ = std::make_unique<FrameStepper>(*live_, FrameStepper::defaultFps,
                                                  [this](std::int64_t nanoseconds) { linkClock_.set(nanoseconds); });
    } else {
        // While the music plays, show time is where the sound is: after a stall the picture
        // jumps to the sound rather than running behind it.
        liveClock_ = std::make_unique<os::FollowingClock>(vorna_audio_time, 0.0, steady_);
        live_ = std::make_unique<DemoSystem>(*liveClock_, 0.0f);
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

WebShow::~WebShow()
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    page::hidePointer(false);
}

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
        drawFrameLink();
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
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, keyDown);
    page::report("playing");
    emscripten_request_animation_frame_loop(animationFrame, this);
}

void WebShow::drawFrameLink()
{
    if (launch_.testBeat >= timeline::endOfShow) {
        finish("error", "beat " + std::to_string(launch_.testBeat) + " is outside the show (0 to " +
                            std::to_string(static_cast<int>(timeline::endOfShow)) + ")");
        return;
    }
    stepper_->runAt(stepper_->timeOfBeat(launch_.testBeat), true);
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
    show->system_->frame();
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

EM_BOOL WebShow::keyDown(int, const EmscriptenKeyboardEvent* event, void* self)
{
    auto* show = static_cast<WebShow*>(self);
    if (std::string_view(event->key) == "Escape" && !show->over_) {
        show->finish("ended");
        return EM_TRUE;
    }
    return EM_FALSE;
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
