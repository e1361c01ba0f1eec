#pragma once

#include "platform/image/Image.h"

#include <cstdint>
#include <string>

// Mip levels for 8-bit images. Level n+1 of a chain is max(1, floor(size / 2)) of level n in
// each direction, down to 1x1. Levels are made with a box filter: every texel of the smaller
// level is the coverage-weighted mean of the texels of the larger level under it, so halving an
// even size averages 2x2 blocks and odd sizes spread their extra row or column over two texels.
// For even sizes that is also what a bilinear filter sampling the block centres gives.

namespace vorna::image {

// Number of levels in a full chain for an image of this size (1 for 1x1).
std::uint32_t fullMipCount(std::uint32_t width, std::uint32_t height);

// Whether the mip filter can work on this format (8-bit uncompressed ones).
bool canFilter(PixelFormat format);

// The box-filtered reduction of `source` to the given size.
MipLevel boxFilter(const MipLevel& source, std::uint32_t width, std::uint32_t height, PixelFormat format);

// Appends box-filtered levels after the last existing one until the chain reaches 1x1.
// Fails (with a reason in `error`) for formats the filter cannot read.
bool completeMipChain(Image& image, std::string& error);

// Rebuilds every level after level 0 from the level above it, keeping the level count and
// sizes: what a texture's "filter the mip levels again" call does after level 0 was rewritten.
bool filterMipLevels(Image& image, std::string& error);

}  // namespace vorna::image
