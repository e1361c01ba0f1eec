#include "platform/audio/FrequencyAnalyser.h"

#include <kiss_fftr.h>

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace vorna::audio {

namespace {

// Bartlett window of n points: zero at both ends, one in the middle.
std::vector<float> triangle(std::size_t n)
{
    std::vector<float> window(n);
    const double half = static_cast<double>(n - 1) / 2.0;
    for (std::size_t i = 0; i < n; ++i) {
        window[i] = static_cast<float>(1.0 - std::abs((static_cast<double>(i) - half) / half));
    }
    return window;
}

}  // namespace

FrequencyAnalyser::FrequencyAnalyser(std::size_t bins)
    : bins_(bins),
      fft_(bins > 0 ? kiss_fftr_alloc(static_cast<int>(2 * bins), 0, nullptr, nullptr) : nullptr),
      window_(triangle(2 * bins)),
      input_(2 * bins),
      output_(2 * (bins + 1))
{
    if (fft_ == nullptr) {
        throw std::invalid_argument("cannot set up a spectrum of " + std::to_string(bins) + " bins");
    }
    // A sine's energy splits between a positive and a negative frequency: twice the window sum
    // brings its bin back to the amplitude.
    scale_ = static_cast<float>(2.0 / std::accumulate(window_.begin(), window_.end(), 0.0));
}

FrequencyAnalyser::~FrequencyAnalyser()
{
    kiss_fftr_free(fft_);
}

void FrequencyAnalyser::analyse(std::span<const float> interleaved, int channels, int channel,
                               std::span<float> magnitudes)
{
    const std::size_t n = windowFrames();
    if (interleaved.size() < n * channels || magnitudes.size() < bins_ || channel < 0 || channel >= channels) {
        throw std::invalid_argument("FrequencyAnalyser::analyse: buffers do not match the window");
    }
    for (std::size_t i = 0; i < n; ++i) {
        input_[i] = interleaved[i * channels + channel] * window_[i];
    }
    auto* spectrum = reinterpret_cast<kiss_fft_cpx*>(output_.data());
    kiss_fftr(fft_, input_.data(), spectrum);
    for (std::size_t k = 0; k < bins_; ++k) {
        magnitudes[k] = std::hypot(spectrum[k].r, spectrum[k].i) * scale_;
    }
    // A constant offset has no mirror image, so its bin holds the whole amplitude.
    magnitudes[0] *= 0.5f;
}

}  // namespace vorna::audio
