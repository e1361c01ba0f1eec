/*
 * Turns audio into one value or set of band values per hop, then judges single beats or stretches
 * from those series. The measuring functions start at sample 0 and store whole hops in order, so a
 * series index is a hop number and hopAt can map a beat straight to it. Their filters run on
 * across hop borders, since restarting them would create false onsets. The contrast functions
 * divide a beat's attack by that of its neighbours, which makes the result independent of how loud
 * the passage is.
 */
#include "OnsetStrength.h"

#include "SampleTime.h"
#include "StateVariableFilter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorna::music {

namespace {

// The division rounds down to the hop containing the beat. A negative beat wraps to a huge index,
// for which onsetStrength returns 0.
std::size_t hopAt(double beat) { return static_cast<std::size_t>(beatToSample(beat)) / BandEnergy::hop; }

// Takes a copy because nth_element reorders it. The input must not be empty; of an even count the
// upper middle value is returned, so four values give the third smallest.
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
    // An incomplete last hop is dropped, so both series have frames / hop entries.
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
    // Eight beats of 48 hops on either side of the beat.
    constexpr std::size_t twoBars = 8 * 48;
    // Hop 0 has no predecessor to rise from, so the search starts at hop 1 at the earliest.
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
    // Starting from 0.0 makes falling energy count as no onset. A step from 0 to 2 where the
    // average is 0.5 gives a strength of 4.
    for (std::size_t h = at; h <= at + 2 && h < energy.size(); ++h) {
        strongest = std::max(strongest, energy[h] - energy[h - 1]);
    }
    return strongest / (average + 1e-12);
}

double accentContrast(const std::vector<double>& energy, double beat, std::span<const double> accents)
{
    std::vector<double> around;
    // The range includes `beat` itself, which is left out only if it is listed in `accents`. With
    // beat 16 and accents 16 and 18, the median covers 12, 13, 14, 15, 17, 19 and 20.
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
    // With `previous` at zero, the first hop counts its whole level as a rise.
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
            // The logarithm stops the loudest band from dominating the sum: a doubling of energy
            // adds about the same, up to log 2, at high levels. Clamping each band's change at
            // zero keeps a decaying band from cancelling one that sets in.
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
        // Looks from one hop before the beat to two after it, as filtering and encoding can smear
        // an attack either way.
        for (std::size_t k = h > 0 ? h - 1 : 0; k <= h + 2 && k < flux.size(); ++k) {
            strongest = std::max(strongest, flux[k]);
        }
        return strongest;
    };
    double sum = 0.0;
    int count = 0;
    for (int offset = -4; offset <= 4; ++offset) {
        // Beats before the start are left out of the mean, so beat 2 has six neighbours. Beats
        // past the end still count, with an attack of 0.
        if (offset != 0 && beat + offset >= 0.0) {
            sum += attack(beat + offset);
            ++count;
        }
    }
    return attack(beat) / (sum / count + 1e-12);
}

BandLevels measureBandLevels(const StereoBuffer& audio)
{
    std::vector<StateVariableFilter> bands(levelBandCount, StateVariableFilter(StateVariableFilter::Mode::BandPass));
    for (std::size_t b = 0; b < bands.size(); ++b) {
        bands[b].setCutoff(62.5f * std::exp2(static_cast<float>(b)), 1.4f);
    }
    BandLevels levels;
    std::array<double, levelBandCount> energy{};
    for (std::size_t start = 0; start + BandEnergy::hop <= audio.frames(); start += BandEnergy::hop) {
        energy.fill(0.0);
        for (std::size_t i = start; i < start + BandEnergy::hop; ++i) {
            const float mono = 0.5f * (audio.left[i] + audio.right[i]);
            for (std::size_t b = 0; b < bands.size(); ++b) {
                const float v = bands[b].process(mono);
                energy[b] += static_cast<double>(v) * v;
            }
        }
        std::array<float, levelBandCount> decibels{};
        for (std::size_t b = 0; b < bands.size(); ++b) {
            // Divides by the hop length to get mean power per sample; the offset puts silence at
            // -120 dB instead of minus infinity.
            decibels[b] = static_cast<float>(10.0 * std::log10(energy[b] / BandEnergy::hop + 1e-12));
        }
        levels.push_back(decibels);
    }
    return levels;
}

double onsetDensity(const BandLevels& levels, double fromBeat, double toBeat)
{
    constexpr std::size_t memory = 3;  // a rise is measured from the quietest of the last 30 ms
    constexpr float jump = 9.0f;       // dB: what a new note or drum hit adds in its band; noise flickers less
    constexpr float audibleBelowLoudest = 20.0f;  // rises in bands far under the loudest are masked
    constexpr std::size_t neighbourhood = 5;      // one onset per 100 ms at most
    // The loop below reads `memory` hops back, so starting any earlier would index before the
    // first entry.
    const std::size_t from = std::max(hopAt(fromBeat), memory);
    const std::size_t to = std::min(hopAt(toBeat), levels.size());
    if (to <= from) {
        return 0.0;
    }
    std::vector<float> rise(to - from, 0.0f);
    for (std::size_t h = from; h < to; ++h) {
        const float loudest = *std::max_element(levels[h].begin(), levels[h].end());
        for (std::size_t b = 0; b < levelBandCount; ++b) {
            // After -40, -38 and -42 dB, a level of -30 is a rise of 12 dB, measured from -42.
            // Using the minimum catches an attack spread over several hops.
            float before = levels[h - 1][b];
            for (std::size_t back = 2; back <= memory; ++back) {
                before = std::min(before, levels[h - back][b]);
            }
            if (levels[h][b] > loudest - audibleBelowLoudest) {
                rise[h - from] = std::max(rise[h - from], levels[h][b] - before);
            }
        }
    }
    int onsets = 0;
    for (std::size_t i = 0; i < rise.size(); ++i) {
        if (rise[i] < jump) {
            continue;
        }
        const std::size_t lo = i > neighbourhood ? i - neighbourhood : 0;
        const std::size_t hi = std::min(i + neighbourhood + 1, rise.size());
        // max_element returns the first of equal values, so a tie within the neighbourhood counts
        // once, at its earlier hop. Counted hops are therefore at least six apart.
        const auto strongest = std::max_element(rise.begin() + static_cast<std::ptrdiff_t>(lo),
                                                rise.begin() + static_cast<std::ptrdiff_t>(hi));
        if (static_cast<std::size_t>(strongest - rise.begin()) == i) {
            ++onsets;
        }
    }
    // Uses the clipped range, so a stretch running past the end is rated over the hops measured:
    // two onsets in 48 hops, or 0.48 s, give about 4.2 per second.
    const double seconds = static_cast<double>((to - from) * BandEnergy::hop) / sampleRate;
    return onsets / seconds;
}

float attackPeak(const StereoBuffer& audio, double beat, double seconds)
{
    // A beat beyond the end leaves the range empty and the peak at 0.
    const auto from = static_cast<std::size_t>(beatToSample(beat));
    const std::size_t to = std::min(audio.frames(), from + static_cast<std::size_t>(seconds * sampleRate));
    float peak = 0.0f;
    for (std::size_t i = from; i < to; ++i) {
        peak = std::max({peak, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    }
    return peak;
}

}  // namespace vorna::music
