/*
 * Hashes integer lattice points into repeatable values and blends them into smooth, tiling
 * gradient noise. Both forms of at wrap a cell's corners into the period, draw a gradient from
 * each corner's hash and interpolate; both forms of fbm sum such layers, each octave from a
 * temporary Noise with its own seed. None of this changes the object, whereas Random advances its
 * state with every draw, so there call order decides the values.
 */
#include "Noise.h"

#include <cmath>

namespace vorna::content {
namespace {

float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }
// A remainder takes the sign of the dividend in C++, hence the second step: wrap(-1, 4) goes -1,
// 3, 3. The period must be positive.
int wrap(int i, int period) { return ((i % period) + period) % period; }

}  // namespace

std::uint32_t Noise::mix(int x, int y, int z) const {
    std::uint32_t h = seed_ * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h = (h << 17) | (h >> 15);
    h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// A float holds 24 bits exactly, so nothing rounds up to 1: the largest result is
// 16777215/16777216.
float Noise::hash(int x, int y, int z) const { return static_cast<float>(mix(x, y, z) >> 8) * (1.0f / 16777216.0f); }

float Noise::at(float x, float y, int period) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const auto corner = [&](int dx, int dy) {
        const float angle = hash(wrap(ix + dx, period), wrap(iy + dy, period)) * 6.2831853f;
        return std::cos(angle) * (tx - static_cast<float>(dx)) + std::sin(angle) * (ty - static_cast<float>(dy));
    };
    const float u = fade(tx), v = fade(ty);
    // With unit gradients the blend peaks near 0.707, at the cell's centre; 1.4 stretches that to
    // about 1.
    return 1.4f * lerp(lerp(corner(0, 0), corner(1, 0), u), lerp(corner(0, 1), corner(1, 1), u), v);
}

float Noise::at(float x, float y, float z, int period) const {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const float tx = x - fx, ty = y - fy, tz = z - fz;
    const auto corner = [&](int dx, int dy, int dz) {
        const std::uint32_t h = mix(wrap(ix + dx, period), wrap(iy + dy, period), wrap(iz + dz, period));
        // One of the twelve cube-edge directions, as in classic gradient noise.
        static constexpr float g[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                           {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
        const float* d = g[(h >> 8) % 12];
        return d[0] * (tx - static_cast<float>(dx)) + d[1] * (ty - static_cast<float>(dy)) +
               d[2] * (tz - static_cast<float>(dz));
    };
    const float u = fade(tx), v = fade(ty), w = fade(tz);
    const float a = lerp(lerp(corner(0, 0, 0), corner(1, 0, 0), u), lerp(corner(0, 1, 0), corner(1, 1, 0), u), v);
    const float b = lerp(lerp(corner(0, 0, 1), corner(1, 0, 1), u), lerp(corner(0, 1, 1), corner(1, 1, 1), u), v);
    return lerp(a, b, w);
}

float Noise::fbm(float x, float y, int octaves, float gain, int period) const {
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // The period doubles along with x and y, so every octave closes on the same tile. From the
        // default 65536 the int has room for 14 octaves; at least one is needed, or the final
        // division is 0 by 0.
        sum += weight * Noise(seed_ + static_cast<std::uint32_t>(i) * 7919u).at(x, y, period);
        total += weight;
        weight *= gain;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / total * 1.6f;
}

float Noise::fbm(float x, float y, float z, int octaves, float gain, int period) const {
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Noise(seed_ + static_cast<std::uint32_t>(i) * 7919u).at(x, y, z, period);
        total += weight;
        weight *= gain;
        x *= 2;
        y *= 2;
        z *= 2;
        period *= 2;
    }
    return sum / total * 1.6f;
}

std::uint32_t Random::next() {
    // A zero state would stay zero for ever; the constructor's + 1 turns seed 0 into state 1.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

}  // namespace vorna::content
