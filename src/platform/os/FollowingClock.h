#pragma once

#include "platform/os/Clock.h"

#include <functional>

namespace vorna::os {

// A clock in nanoseconds that follows an outside position (a playing sound's) whenever the
// source has one, and runs on the steady clock from its last reading while it has none: before
// the sound starts, during a stall, after it ends. It never goes back: when the picture has run
// ahead of the sound, it holds until the sound catches up.
class FollowingClock final : public Clock {
public:
    // position: seconds now, or a negative value when there is none. startSeconds: the reading
    // of the first call. steady: where time comes from without a position.
    FollowingClock(std::function<double()> position, double startSeconds, const Clock& steady);

    std::int64_t frequency() const override { return 1'000'000'000; }
    std::int64_t counter() const override;

private:
    std::function<double()> position_;
    double startSeconds_;
    const Clock& steady_;
    mutable bool started_ = false;
    mutable std::int64_t last_ = 0;
    mutable std::int64_t lastSteady_ = 0;
};

}  // namespace vorna::os
