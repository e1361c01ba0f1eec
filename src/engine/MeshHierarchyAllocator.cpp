/*
 * Turns each loaded mesh into a container that can be drawn: vertices in one fixed layout, normals
 * and tangents filled in, textures looked up, and vertex and index buffers holding a copy of the
 * data. The CPU mesh stays in the container, where uploadVertices() and drawSubset() read it.
 * Frames and containers leave here as raw pointers and are freed by the matching destroy calls.
 */
#include "engine/MeshHierarchyAllocator.h"

#include "platform/mesh/TangentSpace.h"
#include "platform/mesh/VertexAccess.h"

#include <cstring>
#include <memory>

namespace vorna {

gfx::VertexLayout meshVertexLayout()
{
    using gfx::VertexType;
    using gfx::VertexUsage;
    // Five Float4 elements of 16 bytes each, so a vertex takes 80 bytes.
    return {
        {0, 0, VertexType::Float4, VertexUsage::Position, 0}, {0, 16, VertexType::Float4, VertexUsage::TexCoord, 0},
        {0, 32, VertexType::Float4, VertexUsage::Normal, 0},   {0, 48, VertexType::Float4, VertexUsage::Tangent, 0},
        {0, 64, VertexType::Float4, VertexUsage::Binormal, 0},
    };
}

void MeshObjectContainer::uploadVertices()
{
    if (!vertexBuffer) {
        return;
    }
    const auto bytes = mesh->vertexBytes();
    // Copies the whole CPU mesh into a buffer sized from it at creation, so the vertex data must
    // not grow afterwards.
    std::memcpy(vertexBuffer->lock(), bytes.data(), bytes.size());
    vertexBuffer->unlock();
}

void MeshObjectContainer::drawSubset(gfx::Device& device, std::uint32_t subset) const
{
    const mesh::AttributeRange* range = mesh->subset(subset);
    if (range == nullptr || range->faceCount == 0) {
        return;
    }
    device.setVertexDeclaration(declaration);
    device.setIndices(indexBuffer);
    device.setStreamSource(0, vertexBuffer, 0, mesh->vertexStride());
    // Ranges count faces while the draw call wants a first index, hence the factor of three: a
    // subset starting at face 10 begins at index 30.
    device.drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, range->vertexStart, range->vertexCount,
                                range->faceStart * 3, range->faceCount);
}

mesh::Frame* MeshHierarchyAllocator::createFrame(const std::string& name, std::string&)
{
    auto* frame = new MeshFrame;
    frame->name = name;
    return frame;
}

mesh::MeshContainer* MeshHierarchyAllocator::createMeshContainer(const std::string& name, mesh::Mesh source,
                                                                 std::vector<mesh::Material> materials,
                                                                 std::string& error)
{
    // Asked of the source before cloning, because the converted layout has a normal element
    // whether or not the model supplied any.
    const bool hasNormals = mesh::findElement(source.layout(), gfx::VertexUsage::Normal) != nullptr;
    std::optional<mesh::Mesh> converted = source.clone(meshVertexLayout(), error);
    if (!converted) {
        return nullptr;
    }
    if (!hasNormals && !mesh::computeNormals(*converted, error)) {
        return nullptr;
    }
    // Comes after the normals are in place, since a tangent frame is built around them.
    if (!mesh::computeTangents(*converted, true, error)) {
        return nullptr;
    }

    auto container = std::make_unique<MeshObjectContainer>();
    container->name = name;
    container->mesh = std::make_unique<mesh::Mesh>(std::move(*converted));
    if (materials.empty()) {
        // A model without materials is drawn once in plain grey.
        mesh::Material grey;
        grey.diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
        grey.specular = {0.5f, 0.5f, 0.5f};
        materials.push_back(grey);
    }
    // Adds one texture per material, null when it names no file or no texture lookup is set, so
    // textures and materials share the same index.
    for (mesh::Material& material : materials) {
        container->textures.push_back(
            material.textureFilename.empty() || !textures_ ? nullptr : textures_(material.textureFilename));
        material.textureFilename.clear();
    }
    container->materials = std::move(materials);

    const mesh::Mesh& m = *container->mesh;
    container->declaration = device_.createVertexDeclaration(m.layout());
    gfx::Created<gfx::VertexBuffer> vertices =
        device_.createVertexBuffer(static_cast<std::uint32_t>(m.vertexBytes().size()), 0);
    gfx::Created<gfx::IndexBuffer> indices = device_.createIndexBuffer(
        static_cast<std::uint32_t>(m.indexBytes().size()), gfx::Usage::WriteOnly,
        m.indexFormat() == mesh::IndexFormat::UInt16 ? gfx::IndexFormat::Index16 : gfx::IndexFormat::Index32);
    if (!container->declaration || !vertices || !indices) {
        error = "cannot create the buffers of mesh '" + name + "'";
        // The vertex buffer's reason takes precedence when both buffers fail; without a reason the
        // message ends at the mesh name.
        if (const std::string& why = !vertices ? vertices.reason() : indices.reason(); !why.empty()) {
            error += ": " + why;
        }
        return nullptr;
    }
    container->vertexBuffer = std::move(vertices);
    container->indexBuffer = std::move(indices);
    container->uploadVertices();
    std::memcpy(container->indexBuffer->lock(), m.indexBytes().data(), m.indexBytes().size());
    container->indexBuffer->unlock();
    // Until here the unique_ptr frees the container on each failure; now ownership passes to the
    // caller, to be ended through destroyMeshContainer().
    return container.release();
}

void MeshHierarchyAllocator::destroyFrame(mesh::Frame* frame) { delete frame; }

void MeshHierarchyAllocator::destroyMeshContainer(mesh::MeshContainer* container) { delete container; }

}  // namespace vorna
