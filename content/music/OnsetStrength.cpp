#include "OnsetStrength.h"

#include "SampleTime.h"
#include "StateVariableFilter.h"

#include <algorithm>
#include <cmath>

namespace vorna::music {

namespace {

std::size_t hopAt(double beat) { return static_cast<std::size_t>(beatToSample(beat)) / BandEnergy::hop; }

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace

BandEnergy measureBands(const StereoBuffer& audio)
{
    BandEnergy bands;
    StateVariableFilter low(StateVariableFilter::Mode::LowPass), high(StateVariableFilter::Mode::HighPass);
    low.setCutoff(150.0f);
    high.setCutoff(2000.0f);
    for (std::size_t start = 0; start + BandEnergy::hop <= audio.frames(); start += BandEnergy::hop) {
        double lowSum = 0.0, highSum = 0.0;
        for (std::size_t i = start; i < start + BandEnergy::hop; ++i) {
            const float mono = 0.5f * (audio.left[i] + audio.right[i]);
            const float l = low.process(mono);
            const float h = high.process(mono);
            lowSum += l * l;
            highSum += h * h;
        }
        bands.low.push_back(lowSum);
        bands.high.push_back(highSum);
    }
    return bands;
}

double onsetStrength(const std::vector<double>& energy, double beat)
{
    constexpr std::size_t twoBars = 8 * 48;
    const std::size_t at = std::max<std::size_t>(hopAt(beat), 1);
    if (at >= energy.size()) {
        return 0.0;
    }
    const std::size_t from = at > twoBars ? at - twoBars : 0;
    const std::size_t to = std::min(at + twoBars, energy.size());
    double average = 0.0;
    for (std::size_t h = from; h < to; ++h) {
        average += energy[h];
    }
    average /= static_cast<double>(to - from);
    double strongest = 0.0;
    for (std::size_t h = at; h <= at + 2 && h < energy.size(); ++h) {
        strongest = std::max(strongest, energy[h] - energy[h - 1]);
    }
    return strongest / (average + 1e-12);
}

double accentContrast(const std::vector<double>& energy, double beat, std::span<const double> accents)
{
    std::vector<double> around;
    for (double other = beat - 4.0; other <= beat + 4.0; other += 1.0) {
        const bool accented =
            std::any_of(accents.begin(), accents.end(), [&](double a) { return std::fabs(a - other) < 0.7; });
        if (!accented) {
            around.push_back(onsetStrength(energy, other));
        }
    }
    if (around.empty()) {
        return 0.0;
    }
    return onsetStrength(energy, beat) / (median(around) + 1e-12);
}

std::vector<double> measureFlux(const StereoBuffer& audio)
{
    constexpr int bandCount = 8;
    std::vector<StateVariableFilter> bands(bandCount, StateVariableFilter(StateVariableFilter::Mode::BandPass));
    for (int b = 0; b < bandCount; ++b) {
        bands[static_cast<std::size_t>(b)].setCutoff(62.5f * std::exp2(static_cast<float>(b)), 1.4f);
    }
    std::vector<double> flux;
    std::vector<double> previous(bandCount, 0.0), energy(bandCount);
    for (std::size_t start = 0; start + BandEnergy::hop <= audio.frames(); start += BandEnergy::hop) {
        std::fill(energy.begin(), energy.end(), 0.0);
        for (std::size_t i = start; i < start + BandEnergy::hop; ++i) {
            const float mono = 0.5f * (audio.left[i] + audio.right[i]);
            for (std::size_t b = 0; b < bands.size(); ++b) {
                const float v = bands[b].process(mono);
                energy[b] += static_cast<double>(v) * v;
            }
        }
        double rise = 0.0;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const double level = std::log1p(100.0 * energy[b]);
            rise += std::max(0.0, level - previous[b]);
            previous[b] = level;
        }
        flux.push_back(rise);
    }
    return flux;
}

double fluxContrast(const std::vector<double>& flux, double beat)
{
    auto attack = [&flux](double at) {
        const std::size_t h = hopAt(at);
        double strongest = 0.0;
        for (std::size_t k = h > 0 ? h - 1 : 0; k <= h + 2 && k < flux.size(); ++k) {
            strongest = std::max(strongest, flux[k]);
        }
        return strongest;
    };
    double sum = 0.0;
    int count = 0;
    for (int offset = -4; offset <= 4; ++offset) {
        if (offset != 0 && beat + offset >= 0.0) {
            sum += attack(beat + offset);
            ++count;
        }
    }
    return attack(beat) / (sum / count + 1e-12);
}

}  // namespace vorna::music
