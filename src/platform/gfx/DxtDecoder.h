#pragma once

#include "platform/gfx/States.h"

#include <cstdint>
#include <vector>

namespace vorna::gfx {

// Decodes one level of DXT1/3/5 blocks into tightly packed BGRA8 pixels, for drivers that do
// not take S3TC data. DXT1 blocks whose first colour is not above the second use the
// three-colour mode with transparent black, as Direct3D does.
std::vector<std::uint8_t> decodeDxt(Format format, const std::uint8_t* blocks, std::uint32_t width,
                                    std::uint32_t height);

}  // namespace vorna::gfx
