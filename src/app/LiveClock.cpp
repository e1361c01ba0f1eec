/*
 * Gives show time as a base reading plus the wall time passed since the last resume or jump, so
 * holding, resuming and seeking rewrite just these numbers and the held flag.
 */
#include "app/LiveClock.h"

namespace vorna {

std::int64_t LiveClock::wallNanoseconds() const
{
    const std::int64_t frequency = wall_.frequency();
    const std::int64_t count = wall_.counter();
    // Whole seconds and the rest apart, so no product overflows.
    return count / frequency * 1'000'000'000 + count % frequency * 1'000'000'000 / frequency;
}

std::int64_t LiveClock::counter() const { return held_ ? base_ : base_ + wallNanoseconds() - resumedAt_; }

void LiveClock::hold()
{
    // Taken before held_ turns true: a held counter() returns the old base_, which would lose the
    // time run since the last resume.
    base_ = counter();
    held_ = true;
}

void LiveClock::resume()
{
    if (held_) {
        resumedAt_ = wallNanoseconds();
        held_ = false;
    }
}

void LiveClock::set(std::int64_t nanoseconds)
{
    base_ = nanoseconds;
    resumedAt_ = wallNanoseconds();
}

}  // namespace vorna
