#pragma once

#include <cstdint>
#include <span>

// The data file linked into the program (see vorna_embed_resource in this folder's
// CMakeLists.txt). Empty when the program was linked without one.

namespace vorna::os {

std::span<const std::uint8_t> embeddedResource();

}  // namespace vorna::os
