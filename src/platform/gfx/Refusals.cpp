/*
 * Checks requests for textures, render targets, depth surfaces and buffers against fixed rules and
 * the device's limits, and words the reason for a refusal. A check returns the first obstacle it
 * meets, with format before size and size before sample count, so the caller gets one reason at a
 * time. sizeRefusal and samplesRefusal hold the numeric tests the public functions share, and
 * formatName supplies the format's name for the messages.
 */
#include "platform/gfx/Refusals.h"

#include "platform/gfx/FormatInfo.h"

#include <cstdio>
#include <initializer_list>

namespace vorna::gfx {

namespace {

std::string sizeRefusal(std::initializer_list<std::uint32_t> sides, std::uint32_t limit)
{
    // Zero sides get a pass of their own, so {5000, 0} with a limit of 4096 is reported as a zero
    // side, not as an oversized one. A side equal to the limit passes.
    for (const std::uint32_t side : sides) {
        if (side == 0) {
            return "a side of 0 pixels is not allowed";
        }
    }
    for (const std::uint32_t side : sides) {
        if (side > limit) {
            return "a side of " + std::to_string(side) + " pixels is over this device's limit of " +
                   std::to_string(limit);
        }
    }
    return {};
}

std::string samplesRefusal(const Capabilities& capabilities, std::uint32_t multisample)
{
    if (multisample <= capabilities.maxMultisample) {
        return {};
    }
    return std::to_string(multisample) + " samples are over this device's limit of " +
           std::to_string(capabilities.maxMultisample);
}

}  // namespace

std::string formatName(Format format)
{
    switch (format) {
    case Format::X8R8G8B8: return "RGBX8";
    case Format::A8R8G8B8: return "RGBA8";
    case Format::A16B16G16R16F: return "RGBA16F";
    case Format::Dxt1: return "DXT1";
    case Format::Dxt3: return "DXT3";
    case Format::Dxt5: return "DXT5";
    case Format::D24X8: return "D24X8";
    case Format::D24S8: return "D24S8";
    case Format::Unknown: break;
    }
    // Worded as a noun phrase because callers put it into sentences, such as "an unknown format is
    // not a depth format".
    return "an unknown format";
}

std::string textureRefusal(const Capabilities& capabilities, std::uint32_t width, std::uint32_t height,
                           std::uint32_t usage, Format format)
{
    const bool renderTarget = (usage & Usage::RenderTarget) != 0;
    if (format == Format::Unknown) {
        return "the format is unknown";
    }
    if (isDepth(format)) {
        return formatName(format) + " is a depth format, which textures cannot have";
    }
    // Compressed and float formats are refused only for render targets; as plain textures they go
    // straight on to the size test.
    if (renderTarget && isCompressed(format)) {
        return formatName(format) + " is compressed and cannot be rendered into";
    }
    if (renderTarget && format == Format::A16B16G16R16F && !capabilities.floatRenderTargets) {
        return formatName(format) + " is not renderable on this device";
    }
    return sizeRefusal({width, height}, capabilities.maxTextureSize);
}

std::string volumeTextureRefusal(const Capabilities& capabilities, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t depth, Format format)
{
    if (format == Format::Unknown) {
        return "the format is unknown";
    }
    if (isDepth(format) || isCompressed(format)) {
        return "volume textures cannot have " + formatName(format);
    }
    // Depth counts as a side like the others, and volumes have a limit separate from that of flat
    // textures.
    return sizeRefusal({width, height, depth}, capabilities.maxVolumeTextureSize);
}

std::string renderTargetRefusal(const Capabilities& capabilities, std::uint32_t width, std::uint32_t height,
                                Format format, std::uint32_t multisample)
{
    if (format == Format::Unknown) {
        return "the format is unknown";
    }
    if (isDepth(format)) {
        return formatName(format) + " is a depth format, which colour targets cannot have";
    }
    if (isCompressed(format)) {
        return formatName(format) + " is compressed and cannot be rendered into";
    }
    if (format == Format::A16B16G16R16F && !capabilities.floatRenderTargets) {
        return formatName(format) + " is not renderable on this device";
    }
    // A size problem has to return here, or the result of the sample test would replace it.
    if (std::string size = sizeRefusal({width, height}, capabilities.maxRenderTargetSize); !size.empty()) {
        return size;
    }
    return samplesRefusal(capabilities, multisample);
}

std::string depthSurfaceRefusal(const Capabilities& capabilities, std::uint32_t width, std::uint32_t height,
                                Format format, std::uint32_t multisample)
{
    // This also catches Format::Unknown, which isDepth rejects, so no separate test is needed.
    if (!isDepth(format)) {
        return formatName(format) + " is not a depth format";
    }
    if (std::string size = sizeRefusal({width, height}, capabilities.maxRenderTargetSize); !size.empty()) {
        return size;
    }
    return samplesRefusal(capabilities, multisample);
}

std::string bufferRefusal(std::uint32_t size)
{
    // The explicit std::string() gives both arms a common type; an empty result means the size is
    // accepted.
    return size == 0 ? "a buffer of 0 bytes is not allowed" : std::string();
}

std::string glErrorReason(std::uint32_t error)
{
    if (error == GL_OUT_OF_MEMORY) {
        return "the driver is out of memory";
    }
    // The fixed text takes 29 characters and a 32-bit value at most 8 hex digits, so 64 is ample.
    // An error of 1282 reads as 0x0502.
    char text[64];
    std::snprintf(text, sizeof text, "the driver raised GL error 0x%04X", error);
    return text;
}

}  // namespace vorna::gfx
