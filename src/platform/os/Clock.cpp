/*
 * Reads std::chrono::steady_clock as nanoseconds or milliseconds, and turns seconds into counts
 * for the manual clock.
 */
#include "platform/os/Clock.h"

#include <chrono>
#include <cmath>

namespace vorna::os {

std::int64_t SteadyClock::frequency() const { return 1'000'000'000; }

std::int64_t SteadyClock::counter() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

void ManualClock::advanceSeconds(double seconds)
{
    // At 1e9 counts per second, 1/60 s adds 16,666,667 counts.
    counter_ += static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(frequency_)));
}

std::uint32_t tickCountMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The narrowing wraps to 0 after about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace vorna::os
