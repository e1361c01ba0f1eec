#pragma once

#include "platform/gfx/VertexDeclaration.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A triangle-list mesh in main memory, shaped for the graphics device: one vertex buffer of
// interleaved vertices described by a vertex layout, one index buffer (16-bit while every
// vertex index fits, else 32-bit), and one attribute (material number) per face.
//
// After sortByAttribute the faces of each attribute are contiguous and the attribute table
// lists them, so drawing subset n is a single indexed draw:
//   range = subset(n); drawIndexed(triangles, baseVertex 0, range.vertexStart, range.vertexCount,
//                                  startIndex range.faceStart * 3, range.faceCount)

namespace vorna::mesh {

struct AttributeRange {
    std::uint32_t attributeId = 0;
    std::uint32_t faceStart = 0;
    std::uint32_t faceCount = 0;
    std::uint32_t vertexStart = 0;  // lowest vertex index the faces use
    std::uint32_t vertexCount = 0;  // highest - lowest + 1

    friend bool operator==(const AttributeRange&, const AttributeRange&) = default;
};

enum class IndexFormat : std::uint8_t { UInt16, UInt32 };

class Mesh {
public:
    // All vertex bytes, indices and attributes start at zero.
    Mesh(gfx::VertexLayout layout, std::uint32_t vertexCount, std::uint32_t faceCount);

    const gfx::VertexLayout& layout() const { return layout_; }
    std::uint32_t vertexStride() const { return stride_; }
    std::uint32_t vertexCount() const { return vertexCount_; }
    std::uint32_t faceCount() const { return faceCount_; }
    IndexFormat indexFormat() const { return indexFormat_; }
    std::uint32_t indexSize() const { return indexFormat_ == IndexFormat::UInt16 ? 2 : 4; }

    // The vertex buffer: vertexCount() vertices of vertexStride() bytes.
    std::span<std::uint8_t> vertexBytes() { return vertices_; }
    std::span<const std::uint8_t> vertexBytes() const { return vertices_; }
    std::uint8_t* vertex(std::uint32_t i) { return vertices_.data() + std::size_t(i) * stride_; }
    const std::uint8_t* vertex(std::uint32_t i) const { return vertices_.data() + std::size_t(i) * stride_; }

    // The index buffer as uploaded: 3 * faceCount() indices of indexSize() bytes.
    std::span<std::uint8_t> indexBytes() { return indices_; }
    std::span<const std::uint8_t> indexBytes() const { return indices_; }
    std::uint32_t index(std::size_t i) const;
    void setIndex(std::size_t i, std::uint32_t vertexIndex);

    // One attribute per face. Changing them requires sortByAttribute before drawing subsets.
    std::span<std::uint32_t> attributes() { return attributes_; }
    std::span<const std::uint32_t> attributes() const { return attributes_; }

    // Reorders the faces by attribute, keeping the order of faces within an attribute, and
    // rebuilds the attribute table. Vertices are not moved.
    void sortByAttribute();
    // One entry per attribute that has faces, by increasing attribute.
    std::span<const AttributeRange> attributeTable() const { return attributeTable_; }
    // The entry of one attribute, or null when no face carries it (the subset draws nothing).
    const AttributeRange* subset(std::uint32_t attributeId) const;

    // A copy with another vertex layout. Elements are matched by usage and usage index; float
    // elements convert between widths (missing components from (0, 0, 0, 1)); other types copy
    // only to the same type; elements the source lacks start at zero. Faces, attributes and the
    // attribute table are kept. Fails for an element pair it cannot convert.
    std::optional<Mesh> clone(const gfx::VertexLayout& layout, std::string& error) const;

private:
    gfx::VertexLayout layout_;
    std::uint32_t stride_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::uint32_t faceCount_ = 0;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    std::vector<std::uint8_t> vertices_;
    std::vector<std::uint8_t> indices_;
    std::vector<std::uint32_t> attributes_;
    std::vector<AttributeRange> attributeTable_;
};

}  // namespace vorna::mesh
