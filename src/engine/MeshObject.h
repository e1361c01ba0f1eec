#pragma once

#include "engine/MeshHierarchyAllocator.h"
#include "platform/fx/Effect.h"
#include "platform/math/Matrix.h"
#include "platform/mesh/XFileLoader.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorna {

// Something a scene places with a world matrix and draws inside an effect pass.
class SceneObject {
public:
    virtual ~SceneObject() = default;
    virtual void setTransform(const math::Matrix4& world) = 0;
    virtual void draw(fx::Effect& effect) = 0;

protected:
    math::Vector3 position;  // translation of the last world matrix
    math::Vector3 rotation;
    math::Matrix4 worldMatrix = math::Matrix4::identity();
};

// A model from the pack: its frame tree with meshes in the common 80-byte vertex layout. All of
// its meshes are drawn with the matrices the caller put into the effect; the frame matrices
// only follow setTransform for code that asks for them.
class MeshObject final : public SceneObject {
public:
    // Materials take their textures from `textures`; without, they draw untextured.
    explicit MeshObject(gfx::Device& device, MaterialTextures textures = {});
    ~MeshObject() override;
    MeshObject(const MeshObject&) = delete;
    MeshObject& operator=(const MeshObject&) = delete;

    // Builds the tree from .X text; false with the reason in `error`. A failed load leaves an
    // empty object that draws nothing.
    bool load(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error);
    // The same from a file parsed ahead (its meshes are moved out).
    bool load(mesh::ParsedXFile& parsed, std::string& error);

    void setTransform(const math::Matrix4& world) override;
    // The world matrix setTransform last placed the model with.
    const math::Matrix4& transform() const { return worldMatrix; }
    // Sets "BaseTexture" to each material's texture and draws its faces, for every mesh.
    void draw(fx::Effect& effect) override;

    // Positions (x, y, z) and the two floats at byte 24 of every vertex of the first mesh of the
    // root frame; the vertex count.
    std::uint32_t readVertices(std::vector<float>& positions, std::vector<float>& extras) const;

    MeshFrame* root() const { return root_; }
    // The first mesh of the root frame, or null.
    MeshObjectContainer* firstContainer() const;
    bool growthPrepared() const { return growthPrepared_; }
    void setGrowthPrepared() { growthPrepared_ = true; }

private:
    void drawFrame(const mesh::Frame* frame, fx::Effect& effect);

    gfx::Device& device_;
    MeshHierarchyAllocator allocator_;
    MeshFrame* root_ = nullptr;
    bool growthPrepared_ = false;
};

}  // namespace vorna
