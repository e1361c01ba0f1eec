/*
 * Merges two time sources into one nanosecond reading that never decreases. Each call stores its
 * reading and the steady count, from which the next call extrapolates if the position source
 * returns a negative value.
 */
#include "platform/os/FollowingClock.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorna::os {

namespace {

std::int64_t nanoseconds(double seconds) { return std::llround(seconds * 1e9); }

// Steady-clock counts to nanoseconds, whatever the steady clock's frequency.
std::int64_t elapsedNanoseconds(std::int64_t counts, std::int64_t frequency)
{
    return static_cast<std::int64_t>(static_cast<double>(counts) * 1e9 / static_cast<double>(frequency));
}

}  // namespace

FollowingClock::FollowingClock(std::function<double()> position, double startSeconds, const Clock& steady)
    : position_(std::move(position)), startSeconds_(startSeconds), steady_(steady)
{
}

std::int64_t FollowingClock::counter() const
{
    const std::int64_t now = steady_.counter();
    // The first call only sets the origin; position_ is not asked yet.
    if (!started_) {
        started_ = true;
        last_ = nanoseconds(startSeconds_);
        lastSteady_ = now;
        return last_;
    }
    const double position = position_();
    const std::int64_t reading =
        position >= 0.0 ? nanoseconds(position) : last_ + elapsedNanoseconds(now - lastSteady_, steady_.frequency());
    lastSteady_ = now;
    // After a reading of 2.1 s, a position of 2.0 s still yields 2.1 s.
    last_ = std::max(last_, reading);
    return last_;
}

}  // namespace vorna::os
