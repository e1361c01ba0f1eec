#pragma once

#include <cstdint>
#include <vector>

#include "Canvas.h"

// Turns a painted canvas into the bytes of an image file. Channels are clamped to 0..1 and
// rounded once, here.

namespace vorna::content {

using Bytes = std::vector<std::uint8_t>;

// channels: 1 grey, 3 RGB, 4 RGBA (grey takes the red channel).
Bytes encodePng(const Canvas& canvas, int channels);
Bytes encodeJpeg(const Canvas& canvas, int quality = 92);
// Uncompressed A8R8G8B8 with a single level: the loader builds the mip chain itself.
Bytes encodeDds(const Canvas& canvas);

}  // namespace vorna::content
