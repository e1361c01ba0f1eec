#pragma once

#include "app/stepping/FrameStepper.h"
#include "app/web/BrowserTrack.h"
#include "engine/DemoSystem.h"
#include "platform/os/Clock.h"
#include "platform/os/FollowingClock.h"

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorna {

// What the page's form chose (see vorna_start).
struct WebLaunch {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int aspectIndex = 0;
    std::uint32_t samples = 0;
    bool music = false;
    bool floatTargets = true;
    double testBeat = -1.0;  // >= 0: draw this beat's frame as --screenshot does, then stop

    bool frameLink() const { return testBeat >= 0.0; }
};

// One run of the show in the page: the engine start, which hands the browser a frame after each
// loading-ring frame (Asyncify), then either the live show on the browser's animation frames
// (Escape ends it) or a frame link's one frame, stepped to exactly as the program's screenshots.
class WebShow {
public:
    WebShow(const WebLaunch& launch, std::vector<std::uint8_t> scrambledPack,
            const std::unique_ptr<BrowserTrack>& track);
    ~WebShow();
    WebShow(const WebShow&) = delete;
    WebShow& operator=(const WebShow&) = delete;

    // Starts the engine and the show; reports to the page as it goes. May yield to the browser.
    void run();
    // The soundtrack will not come: the show stops waiting for it and plays without sound.
    void playSilently() { silent_ = true; }
    // Whether the show has ended (or failed) and may be destroyed.
    bool over() const { return over_; }

private:
    static EM_BOOL animationFrame(double time, void* self);
    static EM_BOOL keyDown(int type, const EmscriptenKeyboardEvent* event, void* self);
    int startEngine();
    void drawFrameLink();
    void finish(const char* kind, const std::string& text = {});
    // In frame-link mode: the first GL error since the last check, as the message to report.
    bool glFailed(const char* after);

    WebLaunch launch_;
    std::vector<std::uint8_t> pack_;
    const std::unique_ptr<BrowserTrack>& track_;
    os::SteadyClock steady_;
    std::unique_ptr<os::FollowingClock> liveClock_;
    os::ManualClock linkClock_;
    std::unique_ptr<DemoSystem> live_;
    std::unique_ptr<FrameStepper> stepper_;
    DemoSystem* system_ = nullptr;
    std::string glError_;
    bool over_ = false;
    bool silent_ = false;
};

}  // namespace vorna
