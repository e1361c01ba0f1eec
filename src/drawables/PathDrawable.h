#pragma once

#include "platform/gfx/Device.h"
#include "drawables/PathRange.h"
#include "drawables/SharedDeclaration.h"

#include <cstdint>

namespace vorna {

// What pipes and path lines have in common: an index buffer, a vertex buffer and a shared
// declaration on one device, created together and bound together, plus the visible range.
class PathDrawable : public PathRange {
public:
    bool hasGeometry() const { return vertices_ && indices_ && declaration_; }
    const gfx::VertexBufferPtr& vertexBuffer() const { return vertices_; }
    const gfx::IndexBufferPtr& indexBuffer() const { return indices_; }
    const gfx::VertexDeclarationPtr& declaration() const { return declaration_; }

protected:
    PathDrawable(gfx::Device& device, std::uint32_t countAlongPath) : PathRange(countAlongPath), device_(device) {}

    // Creates the write-only index buffer and the dynamic vertex buffer with the shared
    // declaration. On failure tells the user which buffer failed and keeps no geometry.
    bool createBuffers(std::uint32_t indexBytes, gfx::IndexFormat format, std::uint32_t vertexBytes,
                       SharedDeclaration& declaration);
    // Binds declaration, indices and vertices for a draw; false when there is nothing to draw.
    bool bindForDraw(std::uint32_t stride);

    gfx::Device& device_;
    gfx::IndexBufferPtr indices_;
    gfx::VertexBufferPtr vertices_;
    gfx::VertexDeclarationPtr declaration_;
};

}  // namespace vorna
