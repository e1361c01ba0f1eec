/*
 * Runs the engine on a manual clock. drawShot steps undrawn frames through frameAt, then draws the
 * requested beat; nextUndrawn_ outlives the call, so the next shot carries on from there.
 */
#include "app/stepping/SteppedShow.h"

#include "scene/Timeline.h"
#include "scenes/SceneFactory.h"

#include <cmath>
#include <cstdint>

namespace vorna {

namespace {
constexpr double secondsPerBeat = 60.0 / timeline::tempo;
}

SteppedShow::SteppedShow(double startBeat)
    : startBeat_(startBeat), beat_(startBeat), nextUndrawn_(startBeat), system_(clock_, static_cast<float>(startBeat))
{
    system_.setSceneFactory(createScene);
}

void SteppedShow::frameAt(double beat, bool draw)
{
    beat_ = beat;
    // Clock time counts from the start beat: a show started at beat 8 reads 0 there.
    clock_.set(static_cast<std::int64_t>(std::llround((beat - startBeat_) * secondsPerBeat * 1e9)));
    system_.frame(draw);
}

void SteppedShow::drawShot(double beat)
{
    const double step = 1.0 / (shotFramesPerSecond * secondsPerBeat);  // beats per frame
    while (nextUndrawn_ + step < beat) {
        frameAt(nextUndrawn_, false);
        nextUndrawn_ += step;
    }
    frameAt(beat, true);
}

double SteppedShow::secondsAt(double beat) { return beat * secondsPerBeat; }

}  // namespace vorna
