/*
 * Runs the forward real FFT on a kissfft plan that the constructor allocates once and each
 * transform call reuses. For n = 512 a call needs 512 input samples and 2 × 257 = 514 output
 * floats.
 */
#include "platform/audio/RealFft.h"

#include <kiss_fftr.h>

#include <stdexcept>
#include <string>

namespace vorna::audio {

struct RealFft::State {
    kiss_fftr_cfg config = nullptr;
};

RealFft::RealFft(std::size_t n) : n_(n), state_(std::make_unique<State>())
{
    if (n >= 2 && n % 2 == 0) {
        state_->config = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
    }
    // Still null for zero, odd sizes and a failed allocation, so one check covers them all.
    if (state_->config == nullptr) {
        throw std::invalid_argument("cannot set up a real FFT of " + std::to_string(n) + " points");
    }
}

RealFft::~RealFft()
{
    kiss_fftr_free(state_->config);
}

void RealFft::transform(std::span<const float> input, std::span<float> output)
{
    if (input.size() < n_ || output.size() < 2 * (n_ / 2 + 1)) {
        throw std::invalid_argument("RealFft::transform: buffers do not match the transform size");
    }
    // kiss_fft_cpx is two floats, real then imaginary: the layout of `output`.
    kiss_fftr(state_->config, input.data(), reinterpret_cast<kiss_fft_cpx*>(output.data()));
}

}  // namespace vorna::audio
