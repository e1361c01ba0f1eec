#pragma once

#include "platform/image/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reads DirectDraw Surface files: 2D textures in uncompressed 32-bit formats (any channel
// masks, converted to BGRA8 or BGRX8) and DXT1/3/5, with the mip levels the file carries.
// Cube maps, volume textures and the DX10 extension are refused. Every size in the header is
// checked against the bytes present before anything is read.

namespace vorna::image {

// The decoded image, or nothing with the reason in `error`. Uncompressed images get their
// missing mip levels filled in down to 1x1; compressed ones keep exactly the file's levels.
std::optional<Image> readDds(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace vorna::image
