#pragma once

#include "platform/gfx/States.h"

#include "platform/gfx/GlApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How a Direct3D format is stored and uploaded in GL, and how big its levels are in memory
// (Direct3D's layout: what a lock hands out and what an image carries).

namespace vorna::gfx {

struct FormatInfo {
    GLenum internalFormat = 0;
    GLenum uploadFormat = 0;  // 0 for compressed formats
    GLenum uploadType = 0;
    std::uint32_t bytesPerPixel = 0;  // 0 for block-compressed formats
    std::uint32_t bytesPerBlock = 0;  // 4x4 blocks; 0 for plain formats
    bool opaque = false;              // alpha always reads as 1
    // ES takes no BGRA data: such levels are converted to RGBA (or RGB, for opaque formats
    // kept as RGB8 since WebGL has no texture swizzle) on the way in and back on the way out.
    bool swapRedBlue = false;
    bool dropAlpha = false;
};

// `s3tc` says whether the driver takes compressed DXT data; without it DXT textures are kept
// as decoded BGRA8 in GL (their in-memory layout stays DXT).
FormatInfo formatInfo(Format format, bool s3tc = true);

// Bytes of one row (or one row of 4x4 blocks) and of a whole level of the given size.
std::uint32_t rowPitch(Format format, std::uint32_t width);
std::uint32_t levelBytes(Format format, std::uint32_t width, std::uint32_t height);
bool isCompressed(Format format);
bool isDepth(Format format);

// `pixels` BGRA pixels as GL takes them for a format with `info` (ES: RGBA or RGB): either the
// data itself or a converted copy held in `scratch`.
const std::uint8_t* glUploadPixels(const FormatInfo& info, const std::uint8_t* data, std::size_t pixels,
                                   std::vector<std::uint8_t>& scratch);
// RGBA pixels read from GL into BGRA in place, for a format with `info`.
void rgbaToStored(const FormatInfo& info, std::uint8_t* data, std::size_t pixels);

}  // namespace vorna::gfx
