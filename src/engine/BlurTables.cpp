/*
 * Computes the tap offsets and weights that the bloom passes hand to their shader. makeBlurTables
 * turns target sizes into texel steps and weighs nine blur taps with gaussian. No size may be
 * zero, since every one is a divisor.
 */
#include "engine/BlurTables.h"

#include <cmath>

namespace vorna {

float gaussian(float x, float mean, float sigma)
{
    constexpr float twoPi = 6.2831855f;
    const float variance = sigma * sigma;
    const float d = x - mean;
    return std::exp(-(d * d) / (2.0f * variance)) / std::sqrt(twoPi * variance);
}

BlurTables makeBlurTables(std::uint32_t downSampleWidth, std::uint32_t downSampleHeight, std::uint32_t blurWidth,
                          std::uint32_t blurHeight)
{
    BlurTables tables;
    const float texelU = 1.0f / static_cast<float>(downSampleWidth);
    const float texelV = 1.0f / static_cast<float>(downSampleHeight);
    // With the half added, the taps sit at -1.5, -0.5, 0.5 and 1.5 texels on each axis; a = -2, b
    // = 1 fills slot 3.
    for (int a = -2; a <= 1; ++a) {
        for (int b = -2; b <= 1; ++b) {
            tables.downSampleOffsets[static_cast<std::size_t>((a + 2) * 4 + (b + 2))] = {
                (static_cast<float>(a) + 0.5f) * texelU, (static_cast<float>(b) + 0.5f) * texelV, 0.0f, 0.0f};
        }
    }

    const float blurTexelU = 1.0f / static_cast<float>(blurWidth);
    const float blurTexelV = 1.0f / static_cast<float>(blurHeight);
    for (std::size_t i = 0; i < 9; ++i) {
        // The outermost tap, 4, is weighed at x = 1 and gets about 0.09, against 0.2 in the
        // centre.
        const float tap = static_cast<float>(static_cast<int>(i) - 4);
        // The weights sum to about 1.35: the bloom comes out brighter than its source.
        const float weight = 0.4f * gaussian(tap * 0.25f, 0.0f, 0.8f);
        tables.offsetsH[i] = tap * blurTexelU;
        tables.weightsH[i] = weight;
        tables.offsetsV[i] = tap * blurTexelV;
        tables.weightsV[i] = weight;
    }
    return tables;
}

}  // namespace vorna
