/*
 * Drives the live show along a fixed frame grid with two clocks: position_ follows the viewer in
 * wall time, and frameClock_ has the time of the grid frame stepped last. frame() draws once
 * position_ reaches a grid frame not yet drawn, while a seek or the end of a pause lines position_
 * and the music up with the frame on screen. begin() comes first, since a LiveClock starts held
 * and needs a resume to run.
 */
#include "app/LivePlayback.h"

#include "engine/DemoSystem.h"
#include "scene/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>

namespace vorna {

namespace {
constexpr const char* plainTitle = "Vorna";
}

std::string pausedTitle(float beat)
{
    std::string_view scene = "before the first scene";
    for (const timeline::Window& window : timeline::runningOrder) {
        // The start belongs to the window and the end does not, so at a shared boundary the later
        // scene is named. Where windows overlap, the last match in running order wins.
        if (beat >= window.start + timeline::scheduleOffset && beat < window.end + timeline::scheduleOffset) {
            scene = timeline::sceneTitle(window.scene);
        }
    }
    char text[128];
    std::snprintf(text, sizeof text, "%s - paused at beat %.2f, %.*s", plainTitle, static_cast<double>(beat),
                  static_cast<int>(scene.size()), scene.data());
    return text;
}

LivePlayback::LivePlayback(DemoSystem& system, os::ManualClock& frameClock, LiveClock& position,
                           std::function<void(const std::string&)> setTitle, Wait wait)
    : system_(system), frameClock_(frameClock), position_(position),
      stepper_(system, gridFps, [&frameClock](std::int64_t time) { frameClock.set(time); }),
      setTitle_(std::move(setTitle)), wait_(std::move(wait))
{
}

void LivePlayback::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

float LivePlayback::beat() const
{
    return static_cast<float>(timeline::beatAt(static_cast<double>(frameClock_.counter()) * 1e-9));
}

void LivePlayback::begin(float startBeat)
{
    if (startBeat > 0.0f) {
        // The music waits for the picture to reach the start.
        system_.pauseMusic(true);
        seek(startBeat);
    } else {
        stepper_.runAt(0, true);
        position_.set(0);
        position_.resume();
    }
}

void LivePlayback::frame(bool loop)
{
    if (paused_) {
        // The held frame stays on screen; showing it again draws nothing new.
        system_.device()->present();
        wait_(std::chrono::milliseconds(10));
        return;
    }
    const std::int64_t now = position_.counter();
    std::int64_t frame = stepper_.frameAtOrAfter(now);
    // frameAtOrAfter rounds up, but the frame due is the latest one already reached. At 20 ms it
    // gives frame 2 (33.3 ms), which steps back to frame 1 (16.7 ms).
    if (stepper_.frameTime(frame) > now) {
        --frame;
    }
    // This frame is already on screen, so a short wait keeps the loop from spinning until the next
    // one is due.
    if (frame < stepper_.nextFrame()) {
        wait_(std::chrono::milliseconds(1));
        return;
    }
    stepper_.runAt(stepper_.frameTime(frame), true);
    // A show that stopped on an error ends, loop or not.
    if (system_.quitRequested() && loop && system_.lastError().empty()) {
        seek(0.0f);
    }
}

void LivePlayback::apply(ShowCommand command)
{
    switch (command) {
    case ShowCommand::TogglePause:
        paused_ = !paused_;
        if (paused_) {
            position_.hold();
            // The picture stays on the frame drawn last, and play goes on from there.
            position_.set(frameClock_.counter());
        } else {
            position_.resume();
            // The music goes to the beat of the frame on screen before it is released, so both
            // continue from the same point.
            system_.seekMusic(beat());
        }
        system_.pauseMusic(paused_);
        break;
    case ShowCommand::SkipForward: seek(beat() + skipBeats); break;
    case ShowCommand::SkipBack: seek(beat() - skipBeats); break;
    case ShowCommand::Restart: seek(0.0f); break;
    }
    showTitle();
}

void LivePlayback::seek(float target)
{
    // The grid frame at or after the target, never past the show's last frame.
    const std::int64_t lastFrame = stepper_.framesBefore(timeline::endOfShow) - 1;
    // Frames count from 0, so the number of frames before a beat is also the index of the first
    // frame at or after it. A negative target, such as a skip back from beat 3, becomes 0.
    const std::int64_t frame = std::clamp<std::int64_t>(stepper_.framesBefore(std::max(target, 0.0f)), 0, lastFrame);
    const std::int64_t time = stepper_.frameTime(frame);
    // Clock and music stand still while the stepping runs, which can take a while. Otherwise the
    // position would run ahead of the picture in the meantime.
    position_.hold();
    system_.pauseMusic(true);
    stepper_.runAt(time, true);
    position_.set(time);
    system_.seekMusic(static_cast<float>(timeline::beatAt(static_cast<double>(time) * 1e-9)));
    if (!paused_) {
        position_.resume();
        system_.pauseMusic(false);
    }
    showTitle();
}

void LivePlayback::showTitle() { setTitle_(paused_ ? pausedTitle(beat()) : plainTitle); }

}  // namespace vorna
