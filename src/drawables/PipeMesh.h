#pragma once

#include "platform/gfx/Device.h"
#include "drawables/PathDrawable.h"
#include "drawables/PipeGeometry.h"
#include "timing/KeyTrack.h"

#include <cstdint>
#include <memory>

namespace vorna {

// A glowing tube along a path, revealed by choosing its visible range and drawn inside an effect
// pass the caller has begun (techniques "PipesSolidNormal", "PipesSolidNormalBlack",
// "PipesSolidNormalWiggly" of "pipes_fx.cpp"). Vertex: POSITION float4 and NORMAL float4.
class PipeMesh : public PathDrawable {
public:
    // The path is read only while building. The pipe is returned even when a buffer cannot be
    // created (after a message box); it then has no geometry and draws nothing.
    static std::unique_ptr<PipeMesh> create(gfx::Device& device, std::uint32_t rings, std::uint32_t sides,
                                            SplinePath& path, float extraValue, float radius);
    // The same tube with each ring's path parameter in NORMAL.w.
    static std::unique_ptr<PipeMesh> createWithParameter(gfx::Device& device, std::uint32_t rings,
                                                         std::uint32_t sides, SplinePath& path, float extraValue,
                                                         float radius);

    // Binds the declaration and buffers and draws the visible segments as a triangle list. Sets
    // no effect, texture or state.
    void draw();

    std::uint32_t ringCount() const { return rings_; }
    std::uint32_t sideCount() const { return sides_; }
    std::uint32_t vertexCount() const { return rings_ * sides_; }
    float radius() const { return radius_; }
    // Kept for the scene that created the pipe; the pipe itself does not use it.
    float extraValue() const { return extraValue_; }

private:
    PipeMesh(gfx::Device& device, std::uint32_t rings, std::uint32_t sides, float extraValue, float radius);
    void build(SplinePath& path, PipeVariant variant);

    std::uint32_t rings_;
    std::uint32_t sides_;
    float extraValue_;
    float radius_;
};

}  // namespace vorna
