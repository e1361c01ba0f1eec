/*
 * Builds the members that the archive tests pack and unpack. The generators turn a length and,
 * where they take one, a seed into bytes of a certain character: noise, repetitive text, sampled
 * sound or pixels. roundTripCases combines their results into labelled cases that serve as test
 * parameters. Since mt19937 is fixed by the standard, a seed gives the same random sequence on
 * every run.
 */
#pragma once

// Deterministic inputs that exercise the compressor's paths.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace vorna::packtool::testing {

using Bytes = std::vector<std::uint8_t>;

struct Input {
    std::string name;
    Bytes bytes;
};

inline Bytes randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

// Word salad: compressible text with matches at every distance up to the whole input.
inline Bytes text(std::size_t n, unsigned seed)
{
    static const char* words[] = {"pipe", "manta", "cave", "halo", "canyon", "beat", "bloom", "noise",
                                  "tube", "float4", "sampler", "return", "mul(", "pos.xyz", ";\n", "{ "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        // The 16 must equal the number of entries in words.
        s += words[rng() % 16];
        s += ' ';
        // About one word in 97 is followed by a random number, which breaks up the repetition.
        if (rng() % 97 == 0)
            s += std::to_string(rng());
    }
    // The loop may overshoot by part of a word or number; cutting here gives exactly n bytes.
    s.resize(n);
    return {s.begin(), s.end()};
}

// 16-bit little-endian stereo: two detuned tones and a little noise.
inline Bytes stereoPcm(std::size_t frames)
{
    std::mt19937 rng(5);
    Bytes b;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i);
        // The tones reach at most 11500 in size and the noise adds 0 to 63, so the sample fits in
        // 16 bits.
        const int left = static_cast<int>(9000 * std::sin(t * 0.031) + 2500 * std::sin(t * 0.173)) + static_cast<int>(rng() % 64);
        const int right = static_cast<int>(7000 * std::sin(t * 0.029 + 1.0)) + static_cast<int>(rng() % 64);
        for (int v : {left, right}) {
            b.push_back(static_cast<std::uint8_t>(v & 0xFF));
            b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    return b;
}

// Four interleaved byte channels, like RGBA pixels of smooth gradients.
inline Bytes fourChannels(std::size_t pixels)
{
    Bytes b;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::size_t x = i % 512, y = i / 512;
        // At x = 511 this can reach 255 + 4 = 259, which the cast wraps to 3, so the gradient has
        // jumps in it.
        b.push_back(static_cast<std::uint8_t>(x / 2 + (i * 7 % 5)));
        b.push_back(static_cast<std::uint8_t>(y + x / 4));
        b.push_back(static_cast<std::uint8_t>(128 + 100 * std::sin(static_cast<double>(x + y) * 0.02)));
        b.push_back(static_cast<std::uint8_t>(255 - y / 2));
    }
    return b;
}

// The label doubles as the test name, so it may hold only letters and digits.
struct Case {
    std::string label;
    std::vector<Input> members;
};

// Test listings show the label instead of the bytes.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

inline std::vector<Case> roundTripCases()
{
    std::vector<Input> many;
    for (unsigned i = 0; i < 24; ++i)
        many.push_back({"fx/effect" + std::to_string(i) + "_fx.cpp", text(500 + i * 300, i)});
    // Placed between members with content, so a solid archive has to carry its state across a
    // member of no bytes.
    many.push_back({"data/empty.bin", {}});
    many.push_back({"data/noise.bin", randomBytes(3000, 9)});
    return {
        {"Empty", {{"empty.txt", {}}}},
        {"OneByte", {{"one.bin", {'x'}}}},
        {"Incompressible", {{"random.bin", randomBytes(200000, 1)}}},
        {"HighlyRepetitive", {{"zeros.bin", Bytes(1500000, 0)}, {"abc.txt", text(40, 3)}}},
        {"LargerThanTheWindow", {{"big.txt", text(2600000, 4)}}},
        {"StereoPcm", {{"music.raw", stereoPcm(150000)}}},
        {"FourChannels", {{"pixels.rgba", fourChannels(512 * 160)}}},
        {"ManyMembers", many},
    };
}

}  // namespace vorna::packtool::testing
