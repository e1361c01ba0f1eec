/*
 * Finds vertex elements in a layout and copies their floats to and from raw vertex bytes.
 * floatCount decides both which types count as floats and how many bytes the copies move.
 */
#include "platform/mesh/VertexAccess.h"

#include <algorithm>
#include <cstring>

namespace vorna::mesh {

const gfx::VertexElement* findElement(const gfx::VertexLayout& layout, gfx::VertexUsage usage, std::uint8_t usageIndex)
{
    for (const gfx::VertexElement& element : layout) {
        if (element.usage == usage && element.usageIndex == usageIndex) {
            return &element;
        }
    }
    return nullptr;
}

std::uint32_t vertexStride(const gfx::VertexLayout& layout)
{
    std::uint32_t stride = 0;
    for (const gfx::VertexElement& element : layout) {
        // The furthest end counts, not the sum of sizes, so elements may come in any order or
        // leave gaps: three floats at 0 and two at 12 give 20.
        stride = std::max(stride, element.offset + gfx::vertexTypeSize(element.type));
    }
    return stride;
}

bool isFloatType(gfx::VertexType type)
{
    return floatCount(type) != 0;
}

std::uint32_t floatCount(gfx::VertexType type)
{
    switch (type) {
    case gfx::VertexType::Float1: return 1;
    case gfx::VertexType::Float2: return 2;
    case gfx::VertexType::Float3: return 3;
    case gfx::VertexType::Float4: return 4;
    default: return 0;
    }
}

math::Vector4 readFloats(const std::uint8_t* vertex, const gfx::VertexElement& element)
{
    // The copy replaces just the leading components, so a two-float element reads as (x, y, 0, 1).
    float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(values, vertex + element.offset, floatCount(element.type) * sizeof(float));
    return {values[0], values[1], values[2], values[3]};
}

void writeFloats(std::uint8_t* vertex, const gfx::VertexElement& element, math::Vector4 value)
{
    const float values[4] = {value.x, value.y, value.z, value.w};
    std::memcpy(vertex + element.offset, values, floatCount(element.type) * sizeof(float));
}

}  // namespace vorna::mesh
