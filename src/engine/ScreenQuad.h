#pragma once

#include "platform/gfx/Device.h"

namespace vorna {

// The process-wide full-screen quad every post-processing pass and screen-space scene layer
// draws: four vertices of clip-space position and texture coordinate and the indices 0..3,
// drawn as a fan of two triangles.
class ScreenQuad {
public:
    // Creates the quad on the device unless one exists already.
    static void create(gfx::Device& device);
    static void destroy();
    static ScreenQuad* instance();

    const gfx::VertexBufferPtr& vertexBuffer() const { return vertexBuffer_; }
    const gfx::IndexBufferPtr& indexBuffer() const { return indexBuffer_; }
    const gfx::VertexDeclarationPtr& vertexDeclaration() const { return declaration_; }

    // Binds declaration, indices and stream 0 and draws the fan (inside a begun effect pass).
    void draw(gfx::Device& device) const;

private:
    explicit ScreenQuad(gfx::Device& device);

    gfx::IndexBufferPtr indexBuffer_;
    gfx::VertexBufferPtr vertexBuffer_;
    gfx::VertexDeclarationPtr declaration_;
};

// The layout of every quad vertex: float4 position, float4 texture coordinate.
gfx::VertexLayout quadVertexLayout();

// Draws a four-vertex quad from `vertices` as a fan with the shared quad indices.
void drawQuad(gfx::Device& device, const gfx::VertexBufferPtr& vertices);

}  // namespace vorna
