/*
 * Compares RealFft with a plain Fourier sum on random input and checks which sizes and buffers it
 * refuses. The fixed seed makes a failure repeatable. Results are interleaved real and imaginary
 * parts for bins 0 to n / 2.
 */
#include "platform/audio/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The transform by its definition, in double precision.
std::vector<std::complex<double>> directDft(const std::vector<float>& x)
{
    const std::size_t n = x.size();
    // The spectrum of real input mirrors itself, so bins above n / 2 add nothing.
    std::vector<std::complex<double>> out(n / 2 + 1);
    for (std::size_t k = 0; k < out.size(); ++k) {
        for (std::size_t t = 0; t < n; ++t) {
            // Reducing k * t modulo n keeps the angle within one turn and so precise: for n = 8, k
            // = 3, t = 5, 15 becomes 7.
            const double angle = -2.0 * std::numbers::pi * static_cast<double>(k * t % n) / static_cast<double>(n);
            out[k] += static_cast<double>(x[t]) * std::polar(1.0, angle);
        }
    }
    return out;
}

TEST(RealFftPortable, MatchesTheDefinitionForEverySize)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (std::size_t n : {2U, 4U, 8U, 64U, 256U, 1024U}) {
        SCOPED_TRACE(n);
        std::vector<float> input(n);
        for (float& value : input) {
            value = sample(random);
        }
        vorna::audio::RealFft fft(n);
        std::vector<float> output(2 * (n / 2 + 1));
        fft.transform(input, output);
        const std::vector<std::complex<double>> expected = directDft(input);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            // Sums grow with the size, and the tolerance with them: 0.0256 for n = 256.
            EXPECT_NEAR(output[2 * k], expected[k].real(), 1e-4 * static_cast<double>(n)) << "bin " << k;
            EXPECT_NEAR(output[2 * k + 1], expected[k].imag(), 1e-4 * static_cast<double>(n)) << "bin " << k;
        }
    }
}

TEST(RealFftPortable, RefusesSizesItCannotTransform)
{
    // Zero, one and sizes that are not powers of two.
    for (std::size_t n : {0U, 1U, 6U, 100U}) {
        EXPECT_THROW(vorna::audio::RealFft{n}, std::invalid_argument) << n;
    }
    vorna::audio::RealFft fft(8);
    // Exactly right for size 8: five bins of two floats. The calls below each get one buffer
    // wrong, first the input, then the output, which is one bin short.
    std::vector<float> output(10);
    EXPECT_THROW(fft.transform(std::vector<float>(4), output), std::invalid_argument);
    EXPECT_THROW(fft.transform(std::vector<float>(8), std::span<float>(output).first(8)), std::invalid_argument);
}

}  // namespace
