#pragma once

#include "app/LiveClock.h"
#include "app/LivePlayback.h"
#include "app/stepping/FrameStepper.h"
#include "app/web/BrowserTrack.h"
#include "engine/DemoSystem.h"
#include "platform/os/Clock.h"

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
    double startBeat = 0.0;  // the live show's first frame: the grid frame at or after this beat
    bool startPaused = false;

    bool frameLink() const { return testBeat >= 0.0; }
};

// What the page asks of the live show (vorna_command).
enum class PageCommand { TogglePause = 0, SkipForward = 1, SkipBack = 2, Restart = 3, End = 4 };

// One run of the show in the page: the engine start, which hands the browser a frame after each
// loading-ring frame (Asyncify), then either the live show on the browser's animation frames,
// played, paused and sought as the program's keys do, or a frame link's frame, stepped to
// exactly as the program's screenshots.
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
    // The live show's playback; false when there is no live show playing.
    bool command(PageCommand command);
    bool seek(double beat);
    // A frame link draws another beat's frame (and reports "ready" again).
    bool drawBeat(double beat);
    // The beat of the frame on screen, and whether the live show is paused.
    double beat() const;
    bool paused() const { return playback_ && playback_->paused(); }
    // Whether the show has ended (or failed) and may be destroyed.
    bool over() const { return over_; }

private:
    static EM_BOOL animationFrame(double time, void* self);
    int startEngine();
    void drawFrameLink(double beat);
    // The page's title and the state it shows: the beat and the scene while paused.
    void showState(const std::string& title);
    void finish(const char* kind, const std::string& text = {});
    // In frame-link mode: the first GL error since the last check, as the message to report.
    bool glFailed(const char* after);

    WebLaunch launch_;
    std::vector<std::uint8_t> pack_;
    const std::unique_ptr<BrowserTrack>& track_;
    os::SteadyClock steady_;
    // Show time of the frame being run: only the playback (or the frame link's stepper) sets it.
    os::ManualClock frameClock_;
    LiveClock position_{steady_};
    std::unique_ptr<DemoSystem> live_;
    std::unique_ptr<FrameStepper> stepper_;
    std::unique_ptr<LivePlayback> playback_;
    DemoSystem* system_ = nullptr;
    std::string glError_;
    bool over_ = false;
    bool silent_ = false;
};

}  // namespace vorna
