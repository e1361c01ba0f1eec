#pragma once

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"
#include "platform/mesh/Mesh.h"

#include <memory>
#include <string>
#include <vector>

// The frame tree of a model file. The loader does not allocate frames or mesh containers
// itself: it asks a HierarchyAllocator, so the program can use records derived from Frame and
// MeshContainer with its own extra members, and can convert meshes and resolve textures as
// they arrive. The tree is released through the same allocator (destroyHierarchy).

namespace vorna::mesh {

struct Material {
    math::Vector4 diffuse;   // r, g, b, a
    float power = 0.0f;      // specular exponent
    math::Vector3 specular;  // r, g, b
    math::Vector3 emissive;  // r, g, b
    std::string textureFilename;  // as written in the file (backslashes kept); empty for none

    friend bool operator==(const Material&, const Material&) = default;
};

struct MeshContainer {
    std::string name;
    std::unique_ptr<Mesh> mesh;
    std::vector<Material> materials;  // material i belongs to attribute i
    MeshContainer* next = nullptr;     // the frame's next container

    virtual ~MeshContainer() = default;
};

struct Frame {
    std::string name;  // empty for unnamed frames
    math::Matrix4 transform = math::Matrix4::identity();  // relative to the parent frame
    MeshContainer* meshContainer = nullptr;  // first of the frame's containers
    Frame* sibling = nullptr;
    Frame* firstChild = nullptr;

    virtual ~Frame() = default;
};

class HierarchyAllocator {
public:
    virtual ~HierarchyAllocator() = default;

    // A new frame with the given name, identity transform and no links; null with a reason
    // in `error` to stop loading.
    virtual Frame* createFrame(const std::string& name, std::string& error) = 0;

    // A new container for one mesh of the file with its materials (none when the file gives
    // none), with `name` set and no link; null with a reason in `error` to stop loading.
    virtual MeshContainer* createMeshContainer(const std::string& name, Mesh mesh, std::vector<Material> materials,
                                               std::string& error) = 0;

    virtual void destroyFrame(Frame* frame) = 0;
    virtual void destroyMeshContainer(MeshContainer* container) = 0;
};

// Destroys a frame, its mesh containers, its siblings and all their children through the
// allocator. A null root does nothing.
void destroyHierarchy(Frame* root, HierarchyAllocator& allocator);

}  // namespace vorna::mesh
