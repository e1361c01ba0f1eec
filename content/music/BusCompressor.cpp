#include "BusCompressor.h"

#include "SampleTime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorna::music {

namespace {

constexpr float decibelsToNepers = 0.1151292546f;  // ln(10) / 20

}  // namespace

BusCompressor::BusCompressor(const Settings& settings)
    : settings_(settings),
      attack_(std::exp(-1.0f / std::max(secondsToSamples(settings.attackSeconds), 1.0f))),
      release_(std::exp(-1.0f / std::max(secondsToSamples(settings.releaseSeconds), 1.0f)))
{
    if (!(settings.ratio >= 1.0f)) {
        throw std::invalid_argument("compressor ratio must be at least 1");
    }
}

float BusCompressor::reduction(float levelDecibels) const
{
    const float over = levelDecibels - settings_.thresholdDecibels;
    const float knee = settings_.kneeDecibels;
    const float slope = 1.0f - 1.0f / settings_.ratio;
    if (2.0f * over <= -knee) {
        return 0.0f;
    }
    if (2.0f * over < knee) {
        const float into = over + 0.5f * knee;
        return slope * into * into / (2.0f * knee);
    }
    return slope * over;
}

void BusCompressor::process(std::vector<float>& left, std::vector<float>& right) const
{
    if (left.size() != right.size()) {
        throw std::invalid_argument("compressor channels differ in length");
    }
    // The detector follows the louder channel's peak level sample by sample; the gain it asks for
    // is worked out every few samples and glided to linearly, which is inaudible at these time
    // constants and saves a logarithm and an exponential per sample.
    constexpr std::size_t controlInterval = 16;
    float level = 0.0f;
    float gain = 1.0f;
    for (std::size_t start = 0; start < left.size(); start += controlInterval) {
        const std::size_t end = std::min(start + controlInterval, left.size());
        for (std::size_t n = start; n < end; ++n) {
            const float peak = std::max(std::fabs(left[n]), std::fabs(right[n]));
            level = peak + (level - peak) * (peak > level ? attack_ : release_);
        }
        const float target = std::exp(-reduction(20.0f * std::log10(level + 1e-9f)) * decibelsToNepers);
        const float step = (target - gain) / static_cast<float>(end - start);
        for (std::size_t n = start; n < end; ++n) {
            gain += step;
            left[n] *= gain;
            right[n] *= gain;
        }
    }
}

}  // namespace vorna::music
