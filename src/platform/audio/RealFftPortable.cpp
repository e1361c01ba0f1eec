#include "platform/audio/RealFft.h"

#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorna::audio {

// An iterative radix-2 transform of the n real samples taken as n complex values: the spectra
// here are a few hundred points a frame, so the halved work of a packed real transform is not
// worth its extra code.
struct RealFft::State {
    std::vector<std::complex<double>> twiddles;  // e^(-2πik/n), k < n / 2
    std::vector<std::size_t> reversed;            // bit-reversed index of each position
    std::vector<std::complex<double>> work;
};

RealFft::RealFft(std::size_t n) : n_(n), state_(std::make_unique<State>())
{
    if (n < 2 || !std::has_single_bit(n)) {
        throw std::invalid_argument("cannot set up a real FFT of " + std::to_string(n) +
                                    " points (this build transforms powers of two)");
    }
    const int bits = std::countr_zero(n);
    state_->twiddles.resize(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        state_->twiddles[k] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
    }
    state_->reversed.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t r = 0;
        for (int b = 0; b < bits; ++b) {
            r |= ((i >> b) & 1U) << (bits - 1 - b);
        }
        state_->reversed[i] = r;
    }
    state_->work.resize(n);
}

RealFft::~RealFft() = default;

void RealFft::transform(std::span<const float> input, std::span<float> output)
{
    if (input.size() < n_ || output.size() < 2 * (n_ / 2 + 1)) {
        throw std::invalid_argument("RealFft::transform: buffers do not match the transform size");
    }
    std::vector<std::complex<double>>& x = state_->work;
    for (std::size_t i = 0; i < n_; ++i) {
        x[state_->reversed[i]] = input[i];
    }
    for (std::size_t length = 2; length <= n_; length *= 2) {
        const std::size_t half = length / 2;
        const std::size_t stride = n_ / length;
        for (std::size_t start = 0; start < n_; start += length) {
            for (std::size_t k = 0; k < half; ++k) {
                const std::complex<double> odd = x[start + k + half] * state_->twiddles[k * stride];
                x[start + k + half] = x[start + k] - odd;
                x[start + k] += odd;
            }
        }
    }
    for (std::size_t k = 0; k <= n_ / 2; ++k) {
        output[2 * k] = static_cast<float>(x[k].real());
        output[2 * k + 1] = static_cast<float>(x[k].imag());
    }
}

}  // namespace vorna::audio
