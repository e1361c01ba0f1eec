#pragma once

#include "platform/gfx/Device.h"
#include "platform/mesh/MeshHierarchy.h"

#include <functional>
#include <string>
#include <vector>

namespace vorna {

// A frame of a loaded model with the matrix it was last placed with.
struct MeshFrame : mesh::Frame {
    math::Matrix4 combinedMatrix = math::Matrix4::identity();
};

// A mesh of a loaded model, converted to the one vertex layout every mesh effect reads, on the
// device, with one texture per material (null where a material has none or it failed to load).
struct MeshObjectContainer : mesh::MeshContainer {
    std::vector<gfx::TexturePtr> textures;
    gfx::VertexBufferPtr vertexBuffer;
    gfx::IndexBufferPtr indexBuffer;
    gfx::VertexDeclarationPtr declaration;

    // Sends the CPU copy of the vertices to the device again after it was changed.
    void uploadVertices();
    // Draws the faces of material `subset` (inside a begun effect pass); nothing when no face
    // carries it.
    void drawSubset(gfx::Device& device, std::uint32_t subset) const;
};

// The vertex every loaded mesh has: position, texture coordinate, normal, tangent and binormal,
// four floats each, 80 bytes.
gfx::VertexLayout meshVertexLayout();

// Where a model's materials find their textures, by the file name the model gives; null for none.
using MaterialTextures = std::function<gfx::TexturePtr(const std::string& fileName)>;

// Builds frames and containers for the model loader: meshes get normals (computed when the file
// has none) and tangents, materials get their textures from `textures` (none without it).
class MeshHierarchyAllocator final : public mesh::HierarchyAllocator {
public:
    MeshHierarchyAllocator(gfx::Device& device, MaterialTextures textures)
        : device_(device), textures_(std::move(textures))
    {}

    mesh::Frame* createFrame(const std::string& name, std::string& error) override;
    mesh::MeshContainer* createMeshContainer(const std::string& name, mesh::Mesh mesh,
                                             std::vector<mesh::Material> materials, std::string& error) override;
    void destroyFrame(mesh::Frame* frame) override;
    void destroyMeshContainer(mesh::MeshContainer* container) override;

private:
    gfx::Device& device_;
    MaterialTextures textures_;
};

}  // namespace vorna
