#pragma once

#include <cstdint>

namespace vorna::image {

// The largest width or height accepted from any image file: the texture size limit of the
// graphics hardware the show targets. It also keeps hostile headers from asking for gigabytes.
inline constexpr std::uint32_t maxImageSize = 16384;

}  // namespace vorna::image
