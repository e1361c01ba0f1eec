#pragma once

#include <cstdint>

namespace vorna {

// Picks which of a run of quick updates are worth a frame: the first, then one whenever a
// display refresh has passed since the last one drawn. Remembers whether an update went
// undrawn, so the caller can show the final state when the run ends.
class FramePacer {
public:
    explicit FramePacer(std::uint32_t intervalMs) : intervalMs_(intervalMs) {}

    // Whether the update arriving at nowMs gets a frame.
    bool due(std::uint32_t nowMs)
    {
        if (drawnAny_ && nowMs - lastDrawnMs_ < intervalMs_) {
            behind_ = true;
            return false;
        }
        drawnAny_ = true;
        behind_ = false;
        lastDrawnMs_ = nowMs;
        return true;
    }

    // Whether the latest update is not on screen yet.
    bool behind() const { return behind_; }

    // The caller drew the latest update after all.
    void caughtUp(std::uint32_t nowMs)
    {
        behind_ = false;
        lastDrawnMs_ = nowMs;
    }

private:
    std::uint32_t intervalMs_;
    std::uint32_t lastDrawnMs_ = 0;
    bool drawnAny_ = false;
    bool behind_ = false;
};

}  // namespace vorna
