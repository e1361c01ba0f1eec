/*
 * Creates and binds the device objects a path drawable draws from. createBuffers stops at the
 * first one that fails; once bindForDraw returns true, the caller can issue its draw call.
 */
#include "drawables/PathDrawable.h"

#include "platform/os/MessageBox.h"

namespace vorna {

bool PathDrawable::createBuffers(std::uint32_t indexBytes, gfx::IndexFormat format, std::uint32_t vertexBytes,
                                 SharedDeclaration& declaration)
{
    // A size of 0 is refused too.
    gfx::IndexBufferPtr indices = device_.createIndexBuffer(indexBytes, gfx::Usage::WriteOnly, format);
    if (!indices) {
        os::showMessageBox("error creating index buffer.", "");
        return false;
    }
    gfx::VertexBufferPtr vertices = device_.createVertexBuffer(vertexBytes, gfx::Usage::Dynamic | gfx::Usage::WriteOnly);
    if (!vertices) {
        os::showMessageBox("vertex buffer", "failed");
        return false;
    }
    gfx::VertexDeclarationPtr shared = declaration.acquire(device_);
    if (!shared) {
        os::showMessageBox("vertex declaration", "failed");
        return false;
    }
    // Assigned only once all three exist, so a failure part way leaves the members as they were.
    indices_ = std::move(indices);
    vertices_ = std::move(vertices);
    declaration_ = std::move(shared);
    return true;
}

bool PathDrawable::bindForDraw(std::uint32_t stride)
{
    // The range count starts at 0, so nothing is bound until setVisibleRange has opened a range.
    if (!hasGeometry() || rangeCount() <= 0) {
        return false;
    }
    device_.setVertexDeclaration(declaration_);
    device_.setIndices(indices_);
    device_.setStreamSource(0, vertices_, 0, stride);
    return true;
}

}  // namespace vorna
