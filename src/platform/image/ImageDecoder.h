#pragma once

#include "platform/image/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Turns the bytes of a PNG, JPEG or DDS file into a texture-ready image, the way the graphics
// helper library's "texture from file in memory" call does with all its defaults:
// - the format follows the file: PNG with an alpha channel (RGBA, grey + alpha, or a palette
//   with transparency) gives BGRA8, other PNGs and every JPEG give BGRX8 (grey is spread over
//   R, G and B); DDS keeps its own format (see DdsReader.h);
// - a full mip chain down to 1x1, box-filtered, unless a DDS file brings its own levels;
// - sizes that are not powers of two are kept as they are rather than stretched up to the next
//   power of two: texture coordinates address the picture the same way either way, and no
//   resampling blur is added. Each level is then floor(size / 2) of the one above.
// Images wider or taller than maxImageSize (ImageLimits.h) are refused.

namespace vorna::image {

// The decoded image, or nothing with the reason in `error`.
std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace vorna::image
