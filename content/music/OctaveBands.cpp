/*
 * Measures how the power of a stretch of stereo audio spreads over octaves. The stretch is cut
 * into back-to-back windows, each mixed to mono, shaped by a Hann curve and transformed, and the
 * power of every bin is summed over the windows. The bins are then gathered into octave bands.
 * Only ratios to the reference band are returned, so neither the window's gain nor the number of
 * windows has to be divided out.
 */
#include "OctaveBands.h"

#include "SampleTime.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorna::music {

namespace {

constexpr std::size_t windowSize = 8192;  // 5.4 Hz bins: the 31 Hz octave still spans four of them

// In-place iterative radix-2 transform; the size is a power of two.
void transform(std::vector<std::complex<double>>& data)
{
    const std::size_t n = data.size();
    // Bit-reversal reordering: j counts up from the top bit, so for n = 8 index 1 pairs with 4 and
    // 3 with 6. Swapping only when i < j moves each pair once; a second swap would undo it.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> twiddle(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = twiddle * data[start + k + length / 2];
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}

}  // namespace

double octaveCentre(std::size_t band)
{
    return 1000.0 * std::exp2(static_cast<double>(band) - static_cast<double>(referenceOctave));
}

std::array<double, octaveBandCount> octaveBalance(const StereoBuffer& audio, std::size_t from, std::size_t to)
{
    to = std::min(to, audio.frames());
    if (to < from + windowSize) {
        throw std::invalid_argument("octave balance needs at least " + std::to_string(windowSize) + " frames");
    }
    std::vector<double> hann(windowSize);
    for (std::size_t i = 0; i < windowSize; ++i) {
        hann[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / windowSize);
    }
    std::vector<double> power(windowSize / 2 + 1, 0.0);
    std::vector<std::complex<double>> frame(windowSize);
    // A remainder shorter than a window is left out: 20000 frames give two windows.
    for (std::size_t start = from; start + windowSize <= to; start += windowSize) {
        for (std::size_t i = 0; i < windowSize; ++i) {
            frame[i] = hann[i] * 0.5 * (audio.left[start + i] + audio.right[start + i]);
        }
        transform(frame);
        for (std::size_t k = 0; k < power.size(); ++k) {
            power[k] += std::norm(frame[k]);
        }
    }
    std::array<double, octaveBandCount> bands{};
    const double binHz = static_cast<double>(sampleRate) / windowSize;
    // Bin 0 is skipped because its logarithm is minus infinity. Adding 0.5 before the floor picks
    // the nearest centre: bin 186 is 1001 Hz, octave 5.002, band 5. Bins 1 to 4 fall below band 0
    // and are dropped.
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hertz = static_cast<double>(k) * binHz;
        const double octave = std::log2(hertz / 1000.0) + static_cast<double>(referenceOctave);
        const auto band = static_cast<long>(std::floor(octave + 0.5));
        if (band >= 0 && band < static_cast<long>(octaveBandCount)) {
            bands[static_cast<std::size_t>(band)] += power[k];
        }
    }
    // The tiny offsets keep silence finite: it reads -300 dB.
    const double reference = bands[referenceOctave] + 1e-30;
    for (double& band : bands) {
        band = 10.0 * std::log10(band / reference + 1e-30);
    }
    return bands;
}

}  // namespace vorna::music
