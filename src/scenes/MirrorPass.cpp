/*
 * Redirects drawing into a 512 by 512 texture by swapping the device's colour target and depth
 * surface for its own, then swapping them back. begin binds the surfaces that create made, so
 * create has to succeed first. The previous bindings are held in a single pair of members, so each
 * begin needs its end before the next begin.
 */
#include "scenes/MirrorPass.h"

namespace vorna {

LoadResult MirrorPass::create(gfx::Device& device)
{
    device_ = &device;
    gfx::Created<gfx::Texture> texture =
        device.createTexture(size, size, 1, gfx::Usage::RenderTarget, gfx::Format::X8R8G8B8);
    if (!texture) {
        return LoadError::renderTarget("mirror", size, size, "could not be created: " + texture.reason());
    }
    texture_ = std::move(texture);
    surface_ = texture_->surfaceLevel(0);
    if (!surface_) {
        return LoadError::renderTarget("mirror", size, size, "gave no surface to draw into");
    }
    gfx::Created<gfx::Surface> depth = device.createDepthStencilSurface(size, size, gfx::Format::D24X8);
    if (!depth) {
        return LoadError::renderTarget("mirror", size, size, "got no depth surface: " + depth.reason());
    }
    depth_ = std::move(depth);
    return {};
}

void MirrorPass::begin()
{
    savedTarget_ = device_->getRenderTarget(0);
    savedDepth_ = device_->getDepthStencilSurface();
    device_->setRenderTarget(0, surface_);
    device_->setDepthStencilSurface(depth_);
    device_->clear(gfx::ClearFlag::Target | gfx::ClearFlag::ZBuffer, 0x00000000U, 1.0f, 0);
}

void MirrorPass::end()
{
    device_->setRenderTarget(0, savedTarget_);
    device_->setDepthStencilSurface(savedDepth_);
    // The frame holds its own references; ours would only keep the surfaces alive
    // needlessly.
    savedTarget_.reset();
    savedDepth_.reset();
}

// The sign of the plane's normal makes no difference to a reflection: (1, 2, 3) becomes (1, 2, -3)
// either way.
math::Matrix4 MirrorPass::reflection() { return math::reflect({0.0f, 0.0f, -1.0f, 0.0f}); }

}  // namespace vorna
