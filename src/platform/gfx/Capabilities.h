#pragma once

#include <cstdint>
#include <vector>

// What a device can do, measured once from its context the same way on OpenGL 4.5 and on
// OpenGL ES 3.0 / WebGL 2. The device checks requests against it, and setup choices (the
// anti-aliasing list) are made from it.

namespace vorna::gfx {

class Context;

struct Capabilities {
    // Sample counts a colour + depth back buffer can have, highest first (none below 2).
    std::vector<std::uint32_t> sampleCounts;
    std::uint32_t maxMultisample = 0;  // the highest of them, 0 for none
    bool floatRenderTargets = false;   // A16B16G16R16F textures can be rendered into
    bool s3tc = false;                 // DXT data is uploaded as is (else decoded on the CPU)
    std::uint32_t maxTextureSize = 0;
    std::uint32_t maxVolumeTextureSize = 0;
    std::uint32_t maxRenderTargetSize = 0;  // standalone render targets and depth surfaces
    std::uint32_t maxViewportSize = 0;      // the lesser of the viewport's width and height limits
};

Capabilities measureCapabilities(const Context& context);

}  // namespace vorna::gfx
