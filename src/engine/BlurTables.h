#pragma once

#include "platform/math/Vector.h"

#include <array>
#include <cstdint>

// Tap offsets and weights of the bloom chain, derived from the actual sizes of its targets.

namespace vorna {

// The normal density exp(-(x - mean)^2 / (2 s)) / sqrt(2 pi s) with s = sigma^2 in single
// precision.
float gaussian(float x, float mean, float sigma);

struct BlurTables {
    // A 4x4 box of taps centred between texels of the down-sample target, in texture units.
    std::array<math::Vector4, 16> downSampleOffsets{};
    std::array<float, 9> weightsH{};
    std::array<float, 9> offsetsH{};
    std::array<float, 9> weightsV{};
    std::array<float, 9> offsetsV{};
};

// downSampleWidth/Height: the down-sample target; blurWidth: the horizontal blur target;
// blurHeight: the vertical blur target.
BlurTables makeBlurTables(std::uint32_t downSampleWidth, std::uint32_t downSampleHeight, std::uint32_t blurWidth,
                          std::uint32_t blurHeight);

}  // namespace vorna
