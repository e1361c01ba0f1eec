#pragma once

#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"
#include "scene/LoadResult.h"

#include <cstdint>

namespace vorna {

// The water's picture of the world above it: the scene mirrored in the plane z
// = 0, drawn into a small target of its own between begin and end, then sampled
// by the water shader. The frame's render target and depth surface are kept
// aside meanwhile and put back by end.
class MirrorPass {
public:
    static constexpr std::uint32_t size = 512;

    // Creates the target texture, its surface and a depth surface of the same
    // size; fails with the first of them that cannot be made.
    LoadResult create(gfx::Device& device);

    // Closes the frame's scene, remembers its target and depth surface, then
    // opens a scene on the mirror target and clears it to transparent black and
    // depth 1.
    void begin();
    // Closes the mirror's scene, rebinds what begin found bound and opens a new
    // scene on it.
    void end();

    const gfx::TexturePtr& texture() const { return texture_; }
    const gfx::SurfacePtr& surface() const { return surface_; }
    const gfx::SurfacePtr& depth() const { return depth_; }

    // Mirrors world points in the water plane z = 0.
    static math::Matrix4 reflection();

private:
    gfx::Device* device_ = nullptr;
    gfx::TexturePtr texture_;
    gfx::SurfacePtr surface_;
    gfx::SurfacePtr depth_;
    gfx::SurfacePtr savedTarget_;
    gfx::SurfacePtr savedDepth_;
};

}  // namespace vorna
