#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace vorna::audio {

// The forward FFT of n real samples (n even): n / 2 + 1 complex values, interleaved real and
// imaginary, unscaled. The native build runs kissfft; the browser build has no such library and
// runs a small radix-2 transform of its own.
class RealFft {
public:
    // Throws std::invalid_argument when n cannot be transformed.
    explicit RealFft(std::size_t n);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    std::size_t size() const { return n_; }
    // `input` holds size() samples, `output` 2 × (size() / 2 + 1) floats.
    void transform(std::span<const float> input, std::span<float> output);

private:
    struct State;
    std::size_t n_;
    std::unique_ptr<State> state_;
};

}  // namespace vorna::audio
