#pragma once

#include "platform/gfx/States.h"

#include <epoxy/gl.h>

#include <cstdint>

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
};

// `s3tc` says whether the driver takes compressed DXT data; without it DXT textures are kept
// as decoded BGRA8 in GL (their in-memory layout stays DXT).
FormatInfo formatInfo(Format format, bool s3tc = true);

// Bytes of one row (or one row of 4x4 blocks) and of a whole level of the given size.
std::uint32_t rowPitch(Format format, std::uint32_t width);
std::uint32_t levelBytes(Format format, std::uint32_t width, std::uint32_t height);
bool isCompressed(Format format);
bool isDepth(Format format);

}  // namespace vorna::gfx
