#pragma once

#include <cstdint>
#include <vector>

// A decoded image in main memory, ready to become a texture: one pixel format and a chain of
// mip levels, level 0 first. Rows run from the top of the picture.

namespace vorna::image {

enum class PixelFormat : std::uint8_t {
    BGRA8,   // 4 bytes per pixel: B, G, R, A (Direct3D's A8R8G8B8 in memory)
    BGRX8,   // as BGRA8 with the alpha byte ignored (X8R8G8B8)
    RGBA16F, // 8 bytes per pixel: four half floats R, G, B, A (A16B16G16R16F)
    DXT1,    // 8 bytes per 4x4 block
    DXT3,    // 16 bytes per 4x4 block
    DXT5,    // 16 bytes per 4x4 block
};

struct MipLevel {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> data;  // tightly packed rows (or 4x4 block rows for DXT formats)
};

struct Image {
    PixelFormat format = PixelFormat::BGRA8;
    std::vector<MipLevel> levels;

    std::uint32_t width() const { return levels.empty() ? 0 : levels.front().width; }
    std::uint32_t height() const { return levels.empty() ? 0 : levels.front().height; }
};

}  // namespace vorna::image
