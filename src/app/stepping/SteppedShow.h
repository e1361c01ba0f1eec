#pragma once

#include "engine/DemoSystem.h"
#include "platform/os/Clock.h"

namespace vorna {

// The engine on a clock the caller steps frame by frame, as offline rendering and the browser's
// frame links run it. A shot at some beat runs every frame a 60-per-second video has before that
// beat without drawing it (clock, envelopes, scene updates and the random draws a drawn frame
// makes), so the picture is the one the video shows there.
class SteppedShow {
public:
    static constexpr int shotFramesPerSecond = 60;

    // startBeat: the beat the show starts at (the first frame's beat).
    explicit SteppedShow(double startBeat);

    DemoSystem& system() { return system_; }
    const DemoSystem& system() const { return system_; }

    // Steps the clock to `beat` (never backwards) and runs one frame there.
    void frameAt(double beat, bool draw);
    // Runs the undrawn frames up to `beat`, then draws the frame at `beat`. Shots must come in
    // order of their beats.
    void drawShot(double beat);

    // The beat of the latest frame.
    double beat() const { return beat_; }
    static double secondsAt(double beat);

private:
    double startBeat_;
    double beat_;
    double nextUndrawn_;  // the next frame of the 60-per-second sequence not yet run
    os::ManualClock clock_;
    DemoSystem system_;
};

}  // namespace vorna
