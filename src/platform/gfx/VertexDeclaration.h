#pragma once

#include <cstdint>
#include <vector>

// How the bytes of a vertex map to shader inputs, in Direct3D's terms: each element names a
// type, a usage (semantic) and a usage index. Shader inputs bind to elements by usage and index,
// so a vertex layout and an effect agree through their semantics, not their order.

namespace vorna::gfx {

enum class VertexType : std::uint8_t {
    Float1,
    Float2,
    Float3,
    Float4,
    Color,  // four bytes B, G, R, A in memory, read as normalised (r, g, b, a)
    UByte4,
    Short2,
    Short4,
};

enum class VertexUsage : std::uint8_t {
    Position,
    BlendWeight,
    BlendIndices,
    Normal,
    PointSize,
    TexCoord,
    Tangent,
    Binormal,
    Color,
};

struct VertexElement {
    std::uint16_t stream = 0;
    std::uint16_t offset = 0;  // bytes from the start of the vertex
    VertexType type = VertexType::Float4;
    VertexUsage usage = VertexUsage::Position;
    std::uint8_t usageIndex = 0;

    friend bool operator==(const VertexElement&, const VertexElement&) = default;
};

using VertexLayout = std::vector<VertexElement>;

// Size in bytes of one element of the given type.
constexpr std::uint32_t vertexTypeSize(VertexType type)
{
    switch (type) {
    case VertexType::Float1: return 4;
    case VertexType::Float2: return 8;
    case VertexType::Float3: return 12;
    case VertexType::Float4: return 16;
    case VertexType::Color: return 4;
    case VertexType::UByte4: return 4;
    case VertexType::Short2: return 4;
    case VertexType::Short4: return 8;
    }
    return 0;
}

}  // namespace vorna::gfx
