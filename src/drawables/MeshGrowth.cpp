/*
 * Gives every vertex of an object's first mesh a float from 0 to 1 and uploads the result.
 * prepareGrowth checks the object and the mode before it writes, and for face order it asks
 * firstUse where each vertex first occurs. The prepared flag is set last, so a refused call
 * changes nothing and can be repeated.
 */
#include "drawables/MeshGrowth.h"

#include <cstring>
#include <limits>
#include <vector>

namespace vorna {

namespace {

constexpr std::size_t growthOffset = 24;

// Position of the first occurrence of every vertex in the face list, or none.
std::vector<std::uint32_t> firstUse(const mesh::Mesh& m)
{
    constexpr std::uint32_t unused = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> first(m.vertexCount(), unused);
    const std::size_t count = std::size_t(m.faceCount()) * 3;
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint32_t v = m.index(j);
        // The first test skips an index beyond the vertices; the second keeps the earliest
        // position. Faces (2, 0, 1) and (2, 1, 3) give first = {1, 2, 0, 5}.
        if (v < first.size() && first[v] == unused) {
            first[v] = static_cast<std::uint32_t>(j);
        }
    }
    return first;
}

}  // namespace

std::uint32_t prepareGrowth(MeshObject& object, int mode)
{
    if (object.growthPrepared()) {
        return 0;
    }
    MeshObjectContainer* container = object.firstContainer();
    if (container == nullptr || !container->mesh || mode < 0 || mode > 2) {
        return 0;
    }
    mesh::Mesh& m = *container->mesh;
    const std::uint32_t count = m.vertexCount();
    // The value fills bytes 24 to 27, so with a stride below 28 it would spill over the vertex's
    // end.
    if (m.vertexStride() < growthOffset + sizeof(float)) {
        return 0;
    }
    const auto order = static_cast<GrowthOrder>(mode);
    const std::vector<std::uint32_t> first =
        order == GrowthOrder::FirstUseByFaces ? firstUse(m) : std::vector<std::uint32_t>{};
    const float indexTotal = static_cast<float>(std::size_t(m.faceCount()) * 3);
    for (std::uint32_t i = 0; i < count; ++i) {
        float value = 0.0f;
        switch (order) {
        case GrowthOrder::FirstUseByFaces:
            // Without faces indexTotal is 0, but then every entry is unused and the division is
            // not reached.
            value = first[i] == std::numeric_limits<std::uint32_t>::max() ? 0.0f
                                                                           : static_cast<float>(first[i]) / indexTotal;
            break;
        case GrowthOrder::Ascending:
            value = static_cast<float>(i) / static_cast<float>(count);
            break;
        case GrowthOrder::Descending:
            value = static_cast<float>(count - i) / static_cast<float>(count);
            break;
        }
        std::memcpy(m.vertex(i) + growthOffset, &value, sizeof(value));
    }
    container->uploadVertices();
    object.setGrowthPrepared();
    return count;
}

}  // namespace vorna
