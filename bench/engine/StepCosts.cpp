/*
 * Splits the time of each frame among the techniques drawn in it. Each event finishes the GPU and
 * charges the time since the previous event to the innermost open technique, or to a shared
 * outside entry when none is open. A frame has to lie between startFrame, which resets the clocks,
 * and endFrame, which charges the rest and counts it. Wall and CPU time go into two maps under the
 * same keys, which print depends on.
 */
#include "StepCosts.h"

#include <time.h>

#include <algorithm>
#include <utility>

namespace vorna::bench {

namespace {

const std::string outside = "(outside techniques: clears, copies, present)";

double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

void StepCosts::startFrame()
{
    device_.finish();
    // A technique left open by an earlier frame would otherwise be charged for this one.
    open_.clear();
    last_ = Clock::now();
    lastCpu_ = processCpuMilliseconds();
}

void StepCosts::endFrame()
{
    boundary();
    ++frames_;
}

void StepCosts::techniqueBegins(const std::string& effect, const std::string& technique)
{
    // Charged before the push, so the elapsed time goes to the surrounding step; techniqueEnds
    // does the same before its pop. If A begins at 0 ms, B runs from 2 to 5 and A ends at 6, both
    // get 3 ms.
    boundary();
    std::string key = effect + " " + technique;
    ++draws_[key];
    open_.push_back(std::move(key));
}

void StepCosts::techniqueEnds()
{
    boundary();
    if (!open_.empty()) {
        open_.pop_back();
    }
}

void StepCosts::boundary()
{
    device_.finish();
    const Clock::time_point now = Clock::now();
    const double cpu = processCpuMilliseconds();
    const double spent = std::chrono::duration<double, std::milli>(now - last_).count();
    const std::string& step = open_.empty() ? outside : open_.back();
    milliseconds_[step] += spent;
    cpuMilliseconds_[step] += cpu - lastCpu_;
    total_ += spent;
    totalCpu_ += cpu - lastCpu_;
    last_ = now;
    lastCpu_ = cpu;
}

void StepCosts::print(std::FILE* out) const
{
    if (frames_ == 0 || total_ <= 0.0) {
        std::fprintf(out, "no frames timed\n");
        return;
    }
    std::vector<std::pair<std::string, double>> rows(milliseconds_.begin(), milliseconds_.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const double frames = frames_;
    std::fprintf(out, "%-52s %9s %7s %9s %7s %7s\n", "step (effect technique)", "ms/frame", "share", "CPU ms", "share",
                 "begins");
    for (const auto& [step, ms] : rows) {
        // The outside entry has no count of begins, so it shows 0.
        const auto found = draws_.find(step);
        const double begins = found != draws_.end() ? found->second / frames : 0.0;
        const double cpu = cpuMilliseconds_.at(step);
        std::fprintf(out, "%-52s %9.2f %6.1f%% %9.2f %6.1f%% %7.1f\n", step.c_str(), ms / frames, 100.0 * ms / total_,
                     cpu / frames, 100.0 * cpu / totalCpu_, begins);
    }
    std::fprintf(out, "%-52s %9.2f %7s %9.2f  (every boundary finished: slower than a plain frame)\n", "frame",
                 total_ / frames, "", totalCpu_ / frames);
}

}  // namespace vorna::bench
