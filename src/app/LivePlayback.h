#pragma once

#include "app/stepping/FrameStepper.h"
#include "app/LiveClock.h"
#include "app/ShowKeys.h"

#include <chrono>
#include <functional>
#include <string>

namespace vorna {

class DemoSystem;

// The live show's playback: pause, skips and a fresh start. The show runs on a grid of 60 frames
// per second: each frame draws the latest grid frame due and steps the ones a slow frame skipped,
// so a seek (which steps from the latest saved frame) lands on exactly the frame a continuous run
// shows at that beat, and the music jumps to the same time.
class LivePlayback {
public:
    static constexpr int gridFps = 60;
    static constexpr float skipBeats = 8.0f;

    using Wait = std::function<void(std::chrono::milliseconds)>;

    // The system must run on `frameClock`, which only the playback sets (to each frame's time);
    // `position` says where the viewer is in the show and runs with the wall clock. setTitle
    // shows the window title; wait pauses the thread while no new frame is due.
    LivePlayback(DemoSystem& system, os::ManualClock& frameClock, LiveClock& position,
                 std::function<void(const std::string&)> setTitle, Wait wait = sleepFor);

    // The first frame: beat 0, or the show stepped to startBeat. The position then runs.
    void begin(float startBeat);
    // One frame of the loop: the next picture at the clock's time, or the held one again while
    // paused. At the end of the show, with `loop`, the show starts over.
    void frame(bool loop);
    void apply(ShowCommand command);
    // Goes to the grid frame at or after `beat` (clamped to the show), paused or playing as before.
    void seek(float beat);

    bool paused() const { return paused_; }
    FrameStepper& stepper() { return stepper_; }
    // The beat of the frame on screen.
    float beat() const;

private:
    static void sleepFor(std::chrono::milliseconds duration);
    void showTitle();

    DemoSystem& system_;
    os::ManualClock& frameClock_;
    LiveClock& position_;
    FrameStepper stepper_;
    std::function<void(const std::string&)> setTitle_;
    Wait wait_;
    bool paused_ = false;
};

// The window title while paused: the beat and the scene playing there.
std::string pausedTitle(float beat);

}  // namespace vorna
