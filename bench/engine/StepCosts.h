#pragma once

#include "platform/fx/TechniqueObserver.h"
#include "platform/gfx/Device.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vorna::bench {

// Times every technique the show draws with: at each begin and end the GPU is made to finish
// what it was given, so the time between two boundaries is the work of the step that was open
// (or, with none open, of what is drawn outside techniques: clears, copies, the present blit).
// Nested techniques charge their time to themselves, not to the one around them.
class StepCosts final : public fx::TechniqueObserver {
public:
    explicit StepCosts(gfx::Device& device) : device_(device) {}

    // Finishes what came before and starts the clock on a frame.
    void startFrame();
    // Charges the tail of the frame and counts it.
    void endFrame();

    void techniqueBegins(const std::string& effect, const std::string& technique) override;
    void techniqueEnds() override;

    // One line per step, the costliest first: milliseconds per frame (wall clock, and CPU time of
    // every thread of the process, which a busy machine inflates far less), share of the frame.
    void print(std::FILE* out) const;

private:
    using Clock = std::chrono::steady_clock;
    // Finishes the GPU and charges the time since the last boundary to the open step.
    void boundary();

    gfx::Device& device_;
    std::vector<std::string> open_;
    std::map<std::string, double> milliseconds_;
    std::map<std::string, double> cpuMilliseconds_;
    std::map<std::string, int> draws_;
    Clock::time_point last_{};
    double lastCpu_ = 0.0;
    double total_ = 0.0;
    double totalCpu_ = 0.0;
    int frames_ = 0;
};

}  // namespace vorna::bench
