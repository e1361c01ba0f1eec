/*
 * Creates the buffers and vertex declaration of a quad once and binds them for each draw.
 */
#include "engine/ScreenQuad.h"

#include "engine/QuadGeometry.h"

#include <cstring>

namespace vorna {

gfx::VertexLayout quadVertexLayout()
{
    using gfx::VertexType;
    using gfx::VertexUsage;
    // Offsets 0 and 16 must match QuadVertex, whose size is the stride in draw().
    return {{0, 0, VertexType::Float4, VertexUsage::Position, 0}, {0, 16, VertexType::Float4, VertexUsage::TexCoord, 0}};
}

ScreenQuad::ScreenQuad(gfx::Device& device)
{
    const QuadVertices vertices = fullScreenQuad();
    vertexBuffer_ = device.createVertexBuffer(sizeof(vertices), gfx::Usage::WriteOnly);
    // A failed buffer ends construction early, leaving the handles that come after it null.
    if (!vertexBuffer_) {
        return;
    }
    std::memcpy(vertexBuffer_->lock(), vertices.data(), sizeof(vertices));
    vertexBuffer_->unlock();

    indexBuffer_ = device.createIndexBuffer(sizeof(quadIndices), gfx::Usage::WriteOnly, gfx::IndexFormat::Index16);
    if (!indexBuffer_) {
        return;
    }
    std::memcpy(indexBuffer_->lock(), quadIndices.data(), sizeof(quadIndices));
    indexBuffer_->unlock();
    declaration_ = device.createVertexDeclaration(quadVertexLayout());
}

void ScreenQuad::draw(gfx::Device& device, const gfx::VertexBufferPtr& vertices) const
{
    device.setVertexDeclaration(declaration_);
    device.setIndices(indexBuffer_);
    device.setStreamSource(0, vertices, 0, sizeof(QuadVertex));
    // Four vertices and two triangles: the fan uses corners 0, 1, 2 and then 0, 2, 3.
    device.drawIndexedPrimitive(gfx::PrimitiveType::TriangleFan, 0, 0, 4, 0, 2);
}

}  // namespace vorna
