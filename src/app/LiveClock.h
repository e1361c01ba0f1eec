#pragma once

#include "platform/os/Clock.h"

namespace vorna {

// The live show's clock in nanoseconds of show time: it runs with the wall clock, and stands
// still or jumps when the viewer pauses or seeks. It starts held at 0.
class LiveClock final : public os::Clock {
public:
    explicit LiveClock(const os::Clock& wall) : wall_(wall) {}

    std::int64_t frequency() const override { return 1'000'000'000; }
    std::int64_t counter() const override;

    // Stands still at the current reading.
    void hold();
    // Runs on from the current reading.
    void resume();
    // Reads `nanoseconds` from now on, held or running from there.
    void set(std::int64_t nanoseconds);
    bool held() const { return held_; }

private:
    std::int64_t wallNanoseconds() const;

    const os::Clock& wall_;
    bool held_ = true;
    std::int64_t base_ = 0;       // the reading when held, or when it last resumed
    std::int64_t resumedAt_ = 0;  // wall time of the last resume, in nanoseconds
};

}  // namespace vorna
