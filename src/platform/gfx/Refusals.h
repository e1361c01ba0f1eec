#pragma once

#include "platform/gfx/Capabilities.h"
#include "platform/gfx/States.h"

#include <cstdint>
#include <string>

// Why a device with the given capabilities cannot make a resource, checked before any GL call,
// as words that end a sentence; empty when nothing stands in the way. A request that passes can
// still fail in the driver (out of memory): the device reports that from its GL error.

namespace vorna::gfx {

// The format as people who write shaders name it: "RGBA8", "RGBA16F", "DXT1", "D24S8".
std::string formatName(Format format);

std::string textureRefusal(const Capabilities& capabilities, std::uint32_t width, std::uint32_t height,
                           std::uint32_t usage, Format format);
std::string volumeTextureRefusal(const Capabilities& capabilities, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t depth, Format format);
std::string renderTargetRefusal(const Capabilities& capabilities, std::uint32_t width, std::uint32_t height,
                                Format format, std::uint32_t multisample);
std::string depthSurfaceRefusal(const Capabilities& capabilities, std::uint32_t width, std::uint32_t height,
                                Format format, std::uint32_t multisample);
std::string bufferRefusal(std::uint32_t size);

// A GL error a factory's calls raised, as a reason: "the driver is out of memory".
std::string glErrorReason(std::uint32_t error);

}  // namespace vorna::gfx
