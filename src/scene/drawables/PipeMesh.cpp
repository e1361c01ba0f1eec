/*
 * Builds a tube of triangles around a spline and draws a chosen run of its rings. The two
 * factories differ only in the variant they pass on, which goes into the vertex maths and picks
 * the declaration. build reports a failed buffer or declaration in a message box and leaves the
 * members unset, yet the factory still returns the pipe, which then draws nothing.
 */
#include "scene/drawables/PipeMesh.h"

#include "platform/os/MessageBox.h"
#include "scene/drawables/SharedDeclaration.h"

#include <cstring>

namespace vorna {

namespace {

// Position takes bytes 0 to 15 and normal 16 to 31. build copies PipeVertex raw into the buffer,
// so that struct and this layout have to change together.
gfx::VertexLayout pipeLayout()
{
    return {{0, 0, gfx::VertexType::Float4, gfx::VertexUsage::Position, 0},
            {0, 16, gfx::VertexType::Float4, gfx::VertexUsage::Normal, 0}};
}

// Basic and parameter pipes share the layout but each kind keeps its own declaration.
SharedDeclaration& sharedDeclaration(PipeVariant variant)
{
    // Both declarations are constructed on the first call, whichever variant it asks for.
    static SharedDeclaration basic(pipeLayout());
    static SharedDeclaration parameter(pipeLayout());
    return variant == PipeVariant::Basic ? basic : parameter;
}

}  // namespace

PipeMesh::PipeMesh(gfx::Device& device, std::uint32_t rings, std::uint32_t sides, float extraValue, float radius)
    : PathRange(rings), device_(device), rings_(rings), sides_(sides), extraValue_(extraValue), radius_(radius)
{
}

std::unique_ptr<PipeMesh> PipeMesh::create(gfx::Device& device, std::uint32_t rings, std::uint32_t sides,
                                           SplinePath& path, float extraValue, float radius)
{
    std::unique_ptr<PipeMesh> pipe(new PipeMesh(device, rings, sides, extraValue, radius));
    pipe->build(path, PipeVariant::Basic);
    return pipe;
}

std::unique_ptr<PipeMesh> PipeMesh::createWithParameter(gfx::Device& device, std::uint32_t rings,
                                                        std::uint32_t sides, SplinePath& path, float extraValue,
                                                        float radius)
{
    std::unique_ptr<PipeMesh> pipe(new PipeMesh(device, rings, sides, extraValue, radius));
    pipe->build(path, PipeVariant::Parameter);
    return pipe;
}

void PipeMesh::build(SplinePath& path, PipeVariant variant)
{
    const std::vector<std::uint32_t> indices = pipeIndices(rings_, sides_);
    // A pipe without triangles gives zero bytes here, which skips the device call and ends in the
    // same message as a failed buffer.
    const auto indexBytes = static_cast<std::uint32_t>(indices.size() * sizeof(std::uint32_t));
    gfx::IndexBufferPtr indexBuffer =
        indexBytes > 0 ? device_.createIndexBuffer(indexBytes, gfx::Usage::WriteOnly, gfx::IndexFormat::Index32)
                       : nullptr;
    if (!indexBuffer) {
        os::showMessageBox("error creating index buffer.", "");
        return;
    }
    const auto vertexBytes = static_cast<std::uint32_t>(std::size_t(vertexCount()) * sizeof(PipeVertex));
    gfx::VertexBufferPtr vertexBuffer =
        device_.createVertexBuffer(vertexBytes, gfx::Usage::Dynamic | gfx::Usage::WriteOnly);
    if (!vertexBuffer) {
        os::showMessageBox("vertex buffer", "failed");
        return;
    }
    gfx::VertexDeclarationPtr declaration = sharedDeclaration(variant).acquire(device_);
    if (!declaration) {
        os::showMessageBox("vertex declaration", "failed");
        return;
    }

    // The path is sampled only once the buffers and the declaration exist, so a failed build costs
    // no vertex work. The vertices are computed from the same index list that is uploaded.
    const std::vector<PipeVertex> vertices = pipeVertices(path, rings_, sides_, radius_, variant, indices);
    std::memcpy(indexBuffer->lock(), indices.data(), indexBytes);
    indexBuffer->unlock();
    std::memcpy(vertexBuffer->lock(), vertices.data(), vertexBytes);
    vertexBuffer->unlock();
    // Nothing below can fail, so the three members are filled together or not at all.
    indices_ = std::move(indexBuffer);
    vertices_ = std::move(vertexBuffer);
    declaration_ = std::move(declaration);
}

void PipeMesh::draw()
{
    if (!hasGeometry() || rangeCount() <= 0) {
        return;
    }
    device_.setVertexDeclaration(declaration_);
    device_.setIndices(indices_);
    device_.setStreamSource(0, vertices_, 0, sizeof(PipeVertex));
    // One ring step is a band of `sides_` quads, each two triangles or six indices, so pipeIndices
    // has to store the bands in ring order. With 8 sides, start 3 and count 2 begin at index 144
    // and draw 32 triangles.
    device_.drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, vertexCount(),
                                 sides_ * static_cast<std::uint32_t>(rangeStart()) * 6,
                                 sides_ * static_cast<std::uint32_t>(rangeCount()) * 2);
}

}  // namespace vorna
