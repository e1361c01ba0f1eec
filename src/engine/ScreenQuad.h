#pragma once

#include "platform/gfx/Device.h"

namespace vorna {

// The full-screen quad every post-processing pass and screen-space scene layer draws: four
// vertices of clip-space position and texture coordinate and the indices 0..3, drawn as a fan of
// two triangles. The engine makes one for the whole show.
class ScreenQuad {
public:
    explicit ScreenQuad(gfx::Device& device);
    ScreenQuad(const ScreenQuad&) = delete;
    ScreenQuad& operator=(const ScreenQuad&) = delete;

    const gfx::VertexBufferPtr& vertexBuffer() const { return vertexBuffer_; }
    const gfx::IndexBufferPtr& indexBuffer() const { return indexBuffer_; }
    const gfx::VertexDeclarationPtr& vertexDeclaration() const { return declaration_; }

    // Binds declaration, indices and stream 0 and draws the fan (inside a begun effect pass).
    void draw(gfx::Device& device) const { draw(device, vertexBuffer_); }
    // The same with four other vertices of the quad's layout in place of its own.
    void draw(gfx::Device& device, const gfx::VertexBufferPtr& vertices) const;

private:
    gfx::IndexBufferPtr indexBuffer_;
    gfx::VertexBufferPtr vertexBuffer_;
    gfx::VertexDeclarationPtr declaration_;
};

// The layout of every quad vertex: float4 position, float4 texture coordinate.
gfx::VertexLayout quadVertexLayout();

}  // namespace vorna
