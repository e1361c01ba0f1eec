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
    : settings_(settings), attack_(std::exp(-1.0f / std::max(secondsToSamples(settings.attackSeconds), 1.0f))),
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
    float envelope = 0.0f;  // smoothed gain reduction in dB
    for (std::size_t n = 0; n < left.size(); ++n) {
        const float peak = std::max(std::fabs(left[n]), std::fabs(right[n]));
        const float target = reduction(20.0f * std::log10(peak + 1e-9f));
        const float coefficient = target > envelope ? attack_ : release_;
        envelope = target + (envelope - target) * coefficient;
        const float gain = std::exp(-envelope * decibelsToNepers);
        left[n] *= gain;
        right[n] *= gain;
    }
}

}  // namespace vorna::music
