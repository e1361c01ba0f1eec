/*
 * Creates frames and mesh containers on the heap for the loader and counts them, so a test can see
 * whether a load gave back what it took. LoadedX runs the loader in its constructor and releases
 * the tree through the same allocator in its destructor, so the tree lives as long as the LoadedX
 * object.
 */
#pragma once

#include "platform/mesh/MeshHierarchy.h"
#include "platform/mesh/XFileLoader.h"

#include <gtest/gtest.h>

#include <string_view>

// A plain allocator for the tests that counts what is alive and can refuse a container.

namespace vorna::mesh::test {

class RecordingAllocator : public HierarchyAllocator {
public:
    int framesAlive = 0;
    int containersAlive = 0;
    int containersCreated = 0;
    int refuseContainer = -1;  // the number of the container to refuse, counting from 0

    Frame* createFrame(const std::string& name, std::string&) override
    {
        auto* frame = new Frame;
        frame->name = name;
        ++framesAlive;
        return frame;
    }

    MeshContainer* createMeshContainer(const std::string& name, Mesh mesh, std::vector<Material> materials,
                                       std::string& error) override
    {
        // The count goes up on a refusal too, so it numbers requests rather than containers made.
        // The default of -1 matches no request, since numbering starts at 0.
        if (containersCreated++ == refuseContainer) {
            error = "no room for mesh '" + name + "'";
            return nullptr;
        }
        auto* container = new MeshContainer;
        container->name = name;
        container->mesh = std::make_unique<Mesh>(std::move(mesh));
        container->materials = std::move(materials);
        ++containersAlive;
        return container;
    }

    void destroyFrame(Frame* frame) override
    {
        --framesAlive;
        delete frame;
    }

    void destroyMeshContainer(MeshContainer* container) override
    {
        --containersAlive;
        delete container;
    }
};

// A loaded tree that releases itself.
struct LoadedX {
    RecordingAllocator allocator;
    Frame* root = nullptr;
    std::string error;

    explicit LoadedX(std::string_view text, std::string_view name = "test.x")
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        // The result is not kept: tests recognise a failed load by the null root and read the
        // reason from error.
        loadHierarchyFromX({bytes, text.size()}, name, allocator, root, error);
    }
    ~LoadedX() { destroyHierarchy(root, allocator); }
};

}  // namespace vorna::mesh::test
