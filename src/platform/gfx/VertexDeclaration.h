#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

// The GL attribute location a shader input of this usage and index reads. Vertex layouts and
// translated shaders both follow this table, which is how they meet by semantic.
std::optional<std::uint32_t> attributeLocation(VertexUsage usage, std::uint32_t usageIndex);

class Buffer;
class Context;

// A vertex layout made into a GL vertex array object. Streams are bound to it at draw time.
class VertexDeclaration {
public:
    VertexDeclaration(std::shared_ptr<Context> context, VertexLayout layout);
    ~VertexDeclaration();
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;

    const VertexLayout& layout() const { return layout_; }
    // Bytes of a vertex the layout reads from a stream (0 for streams it does not use).
    std::uint32_t streamBytes(std::uint32_t stream) const { return stream < maxStreams ? streamBytes_[stream] : 0; }
    std::uint32_t glName() const { return vao_; }

    // Points a stream at a buffer range (binding the vertex array); only a change reaches GL.
    // Buffers are told apart by serial, not GL name, because GL reuses the names of deleted
    // buffers. ES 3.0 has no separate vertex bindings, so every attribute of the stream is
    // pointed again when the stream moves.
    void bindStream(std::uint32_t stream, const Buffer* buffer, std::uint32_t offset, std::uint32_t stride);
    void bindIndices(const Buffer* buffer);

    static constexpr std::uint32_t maxStreams = 4;

private:
    struct StreamBinding {
        std::uint64_t serial = 0;
        std::uint32_t offset = 0, stride = 0;
        friend bool operator==(const StreamBinding&, const StreamBinding&) = default;
    };

    struct Attribute {
        std::uint32_t location;
        std::uint32_t stream;
        std::uint32_t offset;
        VertexType type;
    };

    std::shared_ptr<Context> context_;
    VertexLayout layout_;
    std::vector<Attribute> attributes_;
    std::uint32_t vao_ = 0;
    StreamBinding streams_[maxStreams];
    std::uint32_t streamBytes_[maxStreams] = {};
    std::uint64_t indices_ = 0;
};

using VertexDeclarationPtr = std::shared_ptr<VertexDeclaration>;

}  // namespace vorna::gfx
