/*
 * Fills the texel arrays of two random textures, flat grey noise and a volume of disc points. The
 * caller's generator is drawn once per grey texel and four times per volume texel, while the
 * volume's angles come from a local generator that restarts on each call. Changing the loop order
 * changes the pattern; changing the number of draws also shifts what the caller's generator yields
 * afterwards.
 */
#include "engine/NoiseTextures.h"

#include "scene/RandomGenerator.h"

#include <algorithm>
#include <cmath>

namespace vorna {

namespace {

// The classic C library generator (multiplier 214013, increment 2531011, 15-bit output) with its
// default state: the volume pattern's angles depend on exactly this sequence.
class LinearCongruential {
public:
    int next()
    {
        // The unsigned state wraps at 32 bits. From 1 it becomes 2745024, whose upper half gives
        // 41 as the first output.
        state_ = state_ * 214013U + 2531011U;
        return static_cast<int>((state_ >> 16) & 0x7fffU);
    }

private:
    std::uint32_t state_ = 1;
};

std::uint8_t encodeCoordinate(float coordinate)
{
    // -1 becomes 0, 0 becomes 127 (127.5 cut off) and 1 becomes 255.
    const float scaled = (coordinate + 1.0f) * 0.5f * 255.0f;
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

// A stratum centre shifted by up to half a stratum (1/16) either way, so points never leave it.
float jitter(RandomGenerator& random, float centre)
{
    return centre + (static_cast<float>(random.uniform53()) - 0.5f) * 0.125f;
}

}  // namespace

std::vector<std::uint32_t> makeGreyNoise(RandomGenerator& random, int size)
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (auto& texel : texels) {
        // The multiplication copies the low byte into all four: 0x7F becomes 0x7F7F7F7F.
        texel = (random.next32() % 255U) * 0x01010101U;
    }
    return texels;
}

std::vector<std::uint8_t> makeVolumeNoise(RandomGenerator& random)
{
    constexpr int n = volumeNoiseSize;
    constexpr float twoPi = 6.283185f;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(n * n * n * 4));
    LinearCongruential angles;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            // Maps 0..32767 to an angle from -2 pi to 0, one draw for the whole column along z.
            const float turn = (static_cast<float>(angles.next()) * 3.0518509e-05f - 1.0f) * twoPi;
            for (int z = 0; z < n; ++z) {
                // Each slice fills two neighbouring cells of one ring, so 32 slices cover all 64.
                // For z = 5, column and row are 1, giving centres u = 0.3125 and 0.4375 at v =
                // 0.8125.
                const int column = z % 4;
                const int row = z / 4;
                const float u1 = jitter(random, (2.0f * static_cast<float>(column) + 0.5f) / 8.0f);
                const float v1 = jitter(random, (7.0f - static_cast<float>(row) + 0.5f) / 8.0f);
                const float u2 = jitter(random, (2.0f * static_cast<float>(column) + 1.5f) / 8.0f);
                const float v2 = jitter(random, (7.0f - static_cast<float>(row) + 0.5f) / 8.0f);

                auto point = [turn](float u, float v) {
                    // The square root gives rings of equal v range equal area, so points do not
                    // crowd at the centre.
                    const float radius = std::sqrt(std::clamp(v, 0.0f, 1.0f));
                    const float angle = twoPi * u + turn;
                    return std::pair{radius * std::cos(angle), radius * std::sin(angle)};
                };
                const auto [x1, y1] = point(u1, v1);
                const auto [x2, y2] = point(u2, v2);
                std::uint8_t* texel = &texels[static_cast<std::size_t>(((z * n + y) * n + x) * 4)];
                texel[0] = encodeCoordinate(x1);
                texel[1] = encodeCoordinate(y1);
                texel[2] = encodeCoordinate(x2);
                texel[3] = encodeCoordinate(y2);
            }
        }
    }
    return texels;
}

}  // namespace vorna
