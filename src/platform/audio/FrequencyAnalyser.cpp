#include "platform/audio/FrequencyAnalyser.h"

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
      fft_(2 * bins),
      window_(triangle(2 * bins)),
      input_(2 * bins),
      output_(2 * (bins + 1))
{
    // A sine's energy splits between a positive and a negative frequency: twice the window sum
    // brings its bin back to the amplitude.
    scale_ = static_cast<float>(2.0 / std::accumulate(window_.begin(), window_.end(), 0.0));
}

FrequencyAnalyser::~FrequencyAnalyser() = default;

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
    fft_.transform(input_, output_);
    for (std::size_t k = 0; k < bins_; ++k) {
        magnitudes[k] = std::hypot(output_[2 * k], output_[2 * k + 1]) * scale_;
    }
    // A constant offset has no mirror image, so its bin holds the whole amplitude.
    magnitudes[0] *= 0.5f;
}

}  // namespace vorna::audio
