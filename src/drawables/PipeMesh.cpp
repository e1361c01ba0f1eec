/*
 * Computes a tube's indices and vertices on the CPU once, copies them into GPU buffers, and later
 * draws a chosen run of its segments. Both factories go through build and differ only in the
 * variant they pass. The ring and side counts fixed at construction size the buffers and also
 * drive the index arithmetic in draw, so the two must stay in step.
 */
#include "drawables/PipeMesh.h"

#include "drawables/SharedDeclaration.h"

#include <cstring>

namespace vorna {

namespace {

gfx::VertexLayout pipeLayout()
{
    return {{0, 0, gfx::VertexType::Float4, gfx::VertexUsage::Position, 0},
            {0, 16, gfx::VertexType::Float4, gfx::VertexUsage::Normal, 0}};
}

// Basic and parameter pipes share the layout but each kind keeps its own declaration.
SharedDeclaration& sharedDeclaration(PipeVariant variant)
{
    // The statics are constructed on first use and last until the program ends, but they hold only
    // a weak reference to the device object.
    static SharedDeclaration basic(pipeLayout());
    static SharedDeclaration parameter(pipeLayout());
    return variant == PipeVariant::Basic ? basic : parameter;
}

}  // namespace

PipeMesh::PipeMesh(gfx::Device& device, std::uint32_t rings, std::uint32_t sides, float extraValue, float radius)
    : PathDrawable(device, rings), rings_(rings), sides_(sides), extraValue_(extraValue), radius_(radius)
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
    // The indices come first because pipeVertices accumulates its normals from the triangles they
    // list.
    const std::vector<std::uint32_t> indices = pipeIndices(rings_, sides_);
    const auto indexBytes = static_cast<std::uint32_t>(indices.size() * sizeof(std::uint32_t));
    const auto vertexBytes = static_cast<std::uint32_t>(std::size_t(vertexCount()) * sizeof(PipeVertex));
    // A failure leaves before any vertex is computed or any buffer locked.
    if (!createBuffers(indexBytes, gfx::IndexFormat::Index32, vertexBytes, sharedDeclaration(variant))) {
        return;
    }
    const std::vector<PipeVertex> vertices = pipeVertices(path, rings_, sides_, radius_, variant, indices);
    std::memcpy(indices_->lock(), indices.data(), indexBytes);
    indices_->unlock();
    std::memcpy(vertices_->lock(), vertices.data(), vertexBytes);
    vertices_->unlock();
}

void PipeMesh::draw()
{
    if (!bindForDraw(sizeof(PipeVertex))) {
        return;
    }
    // Each segment has 2 triangles, so 6 indices, per side. With 8 sides, a range start of 1 and a
    // count of 10, drawing starts at index 48 and covers 160 triangles.
    device_.drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, vertexCount(),
                                 sides_ * static_cast<std::uint32_t>(rangeStart()) * 6,
                                 sides_ * static_cast<std::uint32_t>(rangeCount()) * 2);
}

}  // namespace vorna
