#pragma once

#include "platform/os/Clock.h"

#include <cstdint>

namespace vorna {

// Musical time of the show. The clock latches its origin on the first tick and recomputes the
// show time from that origin on every tick, so it never drifts; deltas are per frame.
class BeatClock {
public:
    // offsetBeats: where the show starts, in beats.
    BeatClock(const os::Clock& counter, float offsetBeats);

    // Fixes the tempo and converts the start offset to seconds. Call once, before the first tick.
    void start(float beatsPerMinute);
    void tick();
    // The next tick latches a new origin: show time starts over at the start offset.
    void restart() { started_ = false; }

    float deltaSeconds() const { return deltaSeconds_; }
    float deltaBeats() const { return deltaBeats_; }
    float beats() const { return elapsedSeconds_ * beatsPerSecond_; }

private:
    const os::Clock& counter_;
    bool started_ = false;
    std::int64_t frequency_ = 0;
    std::int64_t previousReading_ = 0;
    std::int64_t currentReading_ = 0;
    std::int64_t originReading_ = 0;
    float offset_;  // beats until start(), seconds afterwards
    float beatsPerMinute_ = 0.0f;
    float beatsPerSecond_ = 0.0f;
    float deltaSeconds_ = 0.0f;
    float deltaBeats_ = 0.0f;
    float elapsedSeconds_ = 0.0f;
    double secondsPerCount_ = 0.0;
};

}  // namespace vorna
