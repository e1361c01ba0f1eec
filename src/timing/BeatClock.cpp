/*
 * Turns counter readings into show time and per-frame deltas. start() sets the tempo and the
 * length of one count, which tick() needs. Each tick() then measures the whole time from the
 * origin and the step from the previous reading.
 */
#include "timing/BeatClock.h"

namespace vorna {

BeatClock::BeatClock(const os::Clock& counter, float offsetBeats) : counter_(counter), offset_(offsetBeats) {}

void BeatClock::start(float beatsPerMinute)
{
    beatsPerMinute_ = beatsPerMinute;
    beatsPerSecond_ = beatsPerMinute_ * 0.016666668f;
    // Four beats at 120 beats per minute become 2 seconds; a second call would divide the seconds
    // again.
    offset_ = offset_ / beatsPerSecond_;
    frequency_ = counter_.frequency();
    secondsPerCount_ = 1.0 / static_cast<double>(frequency_);
    // This reading is replaced by the first tick: time between start() and the first frame does
    // not count as show time.
    originReading_ = counter_.counter();
    currentReading_ = originReading_;
}

void BeatClock::tick()
{
    if (!started_) {
        originReading_ = counter_.counter();
        currentReading_ = originReading_;
        started_ = true;
    }
    previousReading_ = currentReading_;
    currentReading_ = counter_.counter();

    // Readings are subtracted as integers and scaled in double, keeping precision until the final
    // narrowing.
    const double elapsed = static_cast<double>(currentReading_ - originReading_) * secondsPerCount_;
    elapsedSeconds_ = static_cast<float>(elapsed + static_cast<double>(offset_));
    const double delta = static_cast<double>(currentReading_ - previousReading_) * secondsPerCount_;
    deltaSeconds_ = static_cast<float>(delta);
    deltaBeats_ = static_cast<float>(delta * static_cast<double>(beatsPerSecond_));
}

}  // namespace vorna
