#pragma once

#include "platform/image/ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorna::test {

// Pixels of an RGBA picture that are not black (any colour channel above 8).
std::size_t litPixels(const std::vector<std::uint8_t>& rgba);

// Mean of R, G and B over the top level of a picture, inside a box given in fractions of its size.
double meanBrightness(const image::Image& picture, double x0, double y0, double x1, double y1);

// How many bytes of two pictures differ; the larger size when their sizes differ.
std::size_t differingBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

}  // namespace vorna::test
