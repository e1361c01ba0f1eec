/*
 * Maps each Direct3D format to its GL storage and works out how many bytes its rows and levels
 * take in memory. formatInfo is the table behind the rest: rowPitch takes its byte counts from it,
 * and levelBytes multiplies that pitch by the number of rows. glUploadPixels and rgbaToStored
 * convert in opposite directions, and do so only when the entry sets swapRedBlue, as the two ES
 * colour entries do.
 */
#include "platform/gfx/FormatInfo.h"

#include <algorithm>
#include <utility>

namespace vorna::gfx {

FormatInfo formatInfo(Format format, bool s3tc)
{
    switch (format) {
#if VORNA_GL_ES
    // GL receives three bytes per pixel here, but bytesPerPixel stays 4 because it describes the
    // Direct3D layout in memory.
    case Format::X8R8G8B8: return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 4, 0, true, true, true};
    case Format::A8R8G8B8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, 0, false, true, false};
#else
    case Format::X8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 0, true};
    case Format::A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 0, false};
#endif
    case Format::A16B16G16R16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, 0, false};
    case Format::Dxt1:
        return {s3tc ? GLenum(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT) : GLenum(GL_RGBA8), 0, 0, 0, 8, false};
    case Format::Dxt3:
        return {s3tc ? GLenum(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT) : GLenum(GL_RGBA8), 0, 0, 0, 16, false};
    case Format::Dxt5:
        return {s3tc ? GLenum(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT) : GLenum(GL_RGBA8), 0, 0, 0, 16, false};
    case Format::D24X8:
    case Format::D24S8: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, 0, false};
    case Format::Unknown: break;
    }
    return {};
}

const std::uint8_t* glUploadPixels(const FormatInfo& info, const std::uint8_t* data, std::size_t pixels,
                                   std::vector<std::uint8_t>& scratch)
{
    if (!info.swapRedBlue) {
        return data;
    }
    const std::size_t channels = info.dropAlpha ? 3 : 4;
    // The result points into `scratch`, so it holds only until the caller resizes or destroys that
    // vector.
    scratch.resize(pixels * channels);
    std::uint8_t* out = scratch.data();
    for (std::size_t i = 0; i < pixels; ++i, data += 4, out += channels) {
        out[0] = data[2];
        out[1] = data[1];
        out[2] = data[0];
        if (channels == 4) {
            out[3] = data[3];
        }
    }
    return scratch.data();
}

void rgbaToStored(const FormatInfo& info, std::uint8_t* data, std::size_t pixels)
{
    if (!info.swapRedBlue) {
        return;
    }
    for (std::size_t i = 0; i < pixels; ++i, data += 4) {
        std::swap(data[0], data[2]);
    }
}

bool isCompressed(Format format)
{
    return format == Format::Dxt1 || format == Format::Dxt3 || format == Format::Dxt5;
}

bool isDepth(Format format)
{
    return format == Format::D24X8 || format == Format::D24S8;
}

std::uint32_t rowPitch(Format format, std::uint32_t width)
{
    // The default `s3tc` is fine here: that flag changes only the internal format, not the byte
    // counts.
    const FormatInfo info = formatInfo(format);
    if (info.bytesPerBlock != 0) {
        return std::max(1u, (width + 3) / 4) * info.bytesPerBlock;
    }
    return width * info.bytesPerPixel;
}

std::uint32_t levelBytes(Format format, std::uint32_t width, std::uint32_t height)
{
    // Partial blocks count as whole ones: a 5x5 DXT1 level has a pitch of 2 * 8 = 16 bytes and two
    // block rows, 32 bytes in all.
    const std::uint32_t rows = isCompressed(format) ? std::max(1u, (height + 3) / 4) : height;
    return rowPitch(format, width) * rows;
}

}  // namespace vorna::gfx
