#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/DemoSystem.h"

namespace vorna {

// Brings the show to any time through the frames that a run drawing every frame at a fixed rate
// takes before it (stepped without drawing), so the picture there is the same whether the show
// played up to it, started later, took a screenshot or seeked. Frame k of the grid lies at
// k / fps seconds of show time, frame 0 at beat 0.
class FrameStepper {
public:
    // setClock makes the show's clock read the given nanoseconds of show time.
    FrameStepper(DemoSystem& system, int fps, std::function<void(std::int64_t)> setClock);

    // Nanoseconds of show time of grid frame `frame`.
    std::int64_t frameTime(std::int64_t frame) const;
    // The first grid frame at or after `nanoseconds`.
    std::int64_t frameAtOrAfter(std::int64_t nanoseconds) const;
    // Nanoseconds of show time of `beat`: a beat on the grid is exactly that grid frame's time (a
    // video at this rate shows it), a beat between frames is its own time.
    std::int64_t timeOfBeat(double beat) const;
    // How many grid frames start before `beat`.
    std::int64_t framesBefore(double beat) const;

    // Runs the frame at `nanoseconds` (drawn when `draw`) after stepping every grid frame before
    // it that has not run yet. A time the show has passed, or any time after a frame off the grid
    // (a live frame, a screenshot between frames), goes back first to the latest saved frame
    // before it (one is kept every savedFrameSpacing grid frames as they run), or to the start.
    // Returns false, without running that frame, when the stop check (if set) asked to stop
    // while stepping towards it; the frames stepped so far stay valid.
    bool runAt(std::int64_t nanoseconds, bool draw);
    // Asked before each stepped frame: long steps (a screenshot near the end of the show, a late
    // chunk's first frame) can then be cut short.
    void setStopCheck(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }
    // A frame that ran at a time of its own choosing (the live show): the next runAt starts over.
    void leftGrid() { nextFrame_ = -1; }
    int fps() const { return fps_; }
    // The next grid frame to run; -1 after a frame off the grid.
    std::int64_t nextFrame() const { return nextFrame_; }

    static constexpr std::int64_t savedFrameSpacing = 240;
    // The grid screenshots and the page's frame links step on unless told otherwise.
    static constexpr int defaultFps = 60;

private:
    // Steps on from frame `from` (already run) or, with -1, from the show's start.
    void goBackTo(std::int64_t before);
    void runGridFrame(bool draw);

    DemoSystem& system_;
    int fps_;
    std::function<void(std::int64_t)> setClock_;
    std::function<bool()> stopRequested_;
    std::int64_t nextFrame_ = 0;  // the next grid frame to run; -1 once off the grid
    // Entry i: the state after grid frame i * savedFrameSpacing.
    std::vector<DemoSystem::FrameState> saved_;
};

}  // namespace vorna
