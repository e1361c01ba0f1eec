#include "platform/mesh/MeshHierarchy.h"

namespace vorna::mesh {

void destroyHierarchy(Frame* root, HierarchyAllocator& allocator)
{
    // Siblings are walked in a loop so that long sibling lists cannot exhaust the stack;
    // recursion only follows the depth of the tree.
    while (root) {
        Frame* sibling = root->sibling;
        destroyHierarchy(root->firstChild, allocator);
        for (MeshContainer* container = root->meshContainer; container;) {
            MeshContainer* next = container->next;
            allocator.destroyMeshContainer(container);
            container = next;
        }
        allocator.destroyFrame(root);
        root = sibling;
    }
}

}  // namespace vorna::mesh
