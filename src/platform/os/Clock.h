#pragma once

#include <cstdint>

// A high-resolution counter: a frequency in counts per second and a monotonically increasing
// count. The show reads time only through this interface, so the live program can use the
// steady clock while offline rendering and tests step time exactly.

namespace vorna::os {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t frequency() const = 0;
    virtual std::int64_t counter() const = 0;
};

// The system's monotonic clock in nanoseconds.
class SteadyClock final : public Clock {
public:
    std::int64_t frequency() const override;
    std::int64_t counter() const override;
};

// A clock that only moves when told to: offline rendering advances it by exactly one frame.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t frequency = 1'000'000'000) : frequency_(frequency) {}

    std::int64_t frequency() const override { return frequency_; }
    std::int64_t counter() const override { return counter_; }

    void set(std::int64_t counter) { counter_ = counter; }
    void advance(std::int64_t counts) { counter_ += counts; }
    // Advances by the count nearest to `seconds`.
    void advanceSeconds(double seconds);

private:
    std::int64_t frequency_;
    std::int64_t counter_ = 0;
};

// Milliseconds since an arbitrary fixed point, for coarse profiling output.
std::uint32_t tickCountMs();

}  // namespace vorna::os
