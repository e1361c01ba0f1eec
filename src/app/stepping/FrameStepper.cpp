/*
 * Drives the engine by setting its clock and then running a frame. runAt first lets goBackTo
 * restore a saved state or restart where needed, then steps undrawn grid frames up to the target.
 * nextFrame_ links the calls: it names the grid frame the engine's state is ready for, and -1
 * forces a return to a known state.
 */
#include "app/stepping/FrameStepper.h"

#include "engine/DemoSystem.h"
#include "scene/Timeline.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorna {

namespace {
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
}

FrameStepper::FrameStepper(DemoSystem& system, int fps, std::function<void(std::int64_t)> setClock)
    : system_(system), fps_(fps), setClock_(std::move(setClock))
{
}

std::int64_t FrameStepper::frameTime(std::int64_t frame) const
{
    // Adding half the divisor rounds to the nearest nanosecond: at 60 fps frame 1 is 1000000030 /
    // 60 = 16666667.
    return (frame * nanosecondsPerSecond + fps_ / 2) / fps_;
}

std::int64_t FrameStepper::frameAtOrAfter(std::int64_t nanoseconds) const
{
    // The division is only a first guess, because frame times are rounded. At 60 fps, 33333333 ns
    // gives 1999999980 / 1000000000 = 1, and the loop below corrects it to 2.
    std::int64_t frame = nanoseconds * fps_ / nanosecondsPerSecond;
    while (frameTime(frame) < nanoseconds) {
        ++frame;
    }
    while (frame > 0 && frameTime(frame - 1) >= nanoseconds) {
        --frame;
    }
    return frame;
}

std::int64_t FrameStepper::timeOfBeat(double beat) const
{
    const double seconds = timeline::secondsAt(beat);
    const double exactFrame = seconds * fps_;
    const auto nearest = static_cast<std::int64_t>(std::llround(exactFrame));
    // Snapping hides floating-point error that would otherwise send runAt off the grid.
    return std::abs(exactFrame - static_cast<double>(nearest)) < 1e-4 ? frameTime(nearest)
                                                                      : std::llround(seconds * 1e9);
}

std::int64_t FrameStepper::framesBefore(double beat) const
{
    // The small subtraction keeps a product such as 120.0000001 from being rounded up to 121.
    return static_cast<std::int64_t>(std::ceil(timeline::secondsAt(beat) * fps_ - 1e-6));
}

void FrameStepper::goBackTo(std::int64_t frame)
{
    // The latest saved frame before `frame`, so at least that one still runs.
    const std::int64_t index = std::min<std::int64_t>((frame - 1) / savedFrameSpacing,
                                                      static_cast<std::int64_t>(saved_.size()) - 1);
    // Otherwise frame 241 restores entry 1 and goes on at 241, while frame 240 restores entry 0
    // and goes on at 1.
    if (frame <= 0 || index < 0) {
        system_.restart();
        nextFrame_ = 0;
        return;
    }
    system_.restoreFrameState(saved_[static_cast<std::size_t>(index)]);
    nextFrame_ = index * savedFrameSpacing + 1;
}

void FrameStepper::runGridFrame(bool draw)
{
    setClock_(frameTime(nextFrame_));
    system_.frame(draw);
    // The size check keeps entries in order and unique: a replayed frame 240 finds two entries,
    // not one, and adds nothing.
    if (nextFrame_ % savedFrameSpacing == 0 &&
        static_cast<std::int64_t>(saved_.size()) == nextFrame_ / savedFrameSpacing) {
        saved_.push_back(system_.saveFrameState());
    }
    ++nextFrame_;
}

bool FrameStepper::runAt(std::int64_t nanoseconds, bool draw)
{
    const std::int64_t frame = frameAtOrAfter(nanoseconds);
    if (nextFrame_ < 0 || nextFrame_ > frame) {
        goBackTo(frame);
    }
    // Saved frames are only ever past ones, so a jump ahead past a saved frame restores it too.
    const auto latest = static_cast<std::int64_t>(saved_.size()) - 1;
    if (latest >= 0 && latest * savedFrameSpacing >= nextFrame_ && latest * savedFrameSpacing < frame) {
        goBackTo(frame);
    }
    while (nextFrame_ < frame) {
        if (stopRequested_ && stopRequested_()) {
            return false;
        }
        runGridFrame(false);
    }
    if (nanoseconds == frameTime(frame)) {
        runGridFrame(draw);
    } else {
        setClock_(nanoseconds);
        system_.frame(draw);
        nextFrame_ = -1;
    }
    return true;
}

}  // namespace vorna
