/*
 * Implements index access, face sorting and layout conversion for a triangle mesh held as raw byte
 * buffers. Sizes and the index width are fixed at construction, and the index accessors hide that
 * width, so the other methods work with 32-bit values. sortByAttribute rewrites indices and
 * attributes together and derives the table that subset searches; clone carries these over
 * unchanged and converts just the vertices.
 */
#include "platform/mesh/Mesh.h"

#include "platform/mesh/VertexAccess.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace vorna::mesh {

// Members initialise in declaration order, and this relies on it: the stride reads layout_ after
// the move, and indexSize() needs indexFormat_ before indices_ is sized. With 65535 vertices the
// highest index is 65534 and 16 bits are used; 65536 vertices switch to 32 bits.
Mesh::Mesh(gfx::VertexLayout layout, std::uint32_t vertexCount, std::uint32_t faceCount)
    : layout_(std::move(layout)),
      stride_(mesh::vertexStride(layout_)),
      vertexCount_(vertexCount),
      faceCount_(faceCount),
      indexFormat_(vertexCount <= 0xFFFF ? IndexFormat::UInt16 : IndexFormat::UInt32),
      vertices_(std::size_t(vertexCount) * stride_),
      indices_(std::size_t(faceCount) * 3 * indexSize()),
      attributes_(faceCount)
{
}

std::uint32_t Mesh::index(std::size_t i) const
{
    if (indexFormat_ == IndexFormat::UInt16) {
        std::uint16_t value;
        std::memcpy(&value, &indices_[i * 2], 2);
        return value;
    }
    std::uint32_t value;
    std::memcpy(&value, &indices_[i * 4], 4);
    return value;
}

void Mesh::setIndex(std::size_t i, std::uint32_t vertexIndex)
{
    if (indexFormat_ == IndexFormat::UInt16) {
        // The narrowing drops high bits, so callers must keep vertexIndex below vertexCount().
        const auto value = std::uint16_t(vertexIndex);
        std::memcpy(&indices_[i * 2], &value, 2);
    } else {
        std::memcpy(&indices_[i * 4], &vertexIndex, 4);
    }
}

void Mesh::sortByAttribute()
{
    std::vector<std::uint32_t> order(faceCount_);
    std::iota(order.begin(), order.end(), 0u);
    // order[f] is the old number of the face that moves to place f: attributes 1, 0, 1 give the
    // order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return attributes_[a] < attributes_[b]; });

    const std::size_t faceBytes = 3 * std::size_t(indexSize());
    std::vector<std::uint8_t> sortedIndices(indices_.size());
    std::vector<std::uint32_t> sortedAttributes(faceCount_);
    for (std::uint32_t f = 0; f < faceCount_; ++f) {
        std::memcpy(&sortedIndices[f * faceBytes], &indices_[order[f] * faceBytes], faceBytes);
        sortedAttributes[f] = attributes_[order[f]];
    }
    indices_ = std::move(sortedIndices);
    attributes_ = std::move(sortedAttributes);

    attributeTable_.clear();
    for (std::uint32_t f = 0; f < faceCount_; ++f) {
        if (attributeTable_.empty() || attributeTable_.back().attributeId != attributes_[f]) {
            attributeTable_.push_back({attributes_[f], f, 0, 0, 0});
        }
        attributeTable_.back().faceCount++;
    }
    // index() must see the sorted buffer, so this follows the swap above. A range exists only for
    // an attribute with a face, so both bounds get real values: indices from 4 to 9 give start 4
    // and count 6.
    for (AttributeRange& range : attributeTable_) {
        std::uint32_t lowest = UINT32_MAX, highest = 0;
        for (std::size_t i = std::size_t(range.faceStart) * 3; i < std::size_t(range.faceStart + range.faceCount) * 3; ++i) {
            lowest = std::min(lowest, index(i));
            highest = std::max(highest, index(i));
        }
        range.vertexStart = lowest;
        range.vertexCount = highest - lowest + 1;
    }
}

const AttributeRange* Mesh::subset(std::uint32_t attributeId) const
{
    // The returned pointer refers into attributeTable_, so the next sortByAttribute invalidates
    // it.
    for (const AttributeRange& range : attributeTable_) {
        if (range.attributeId == attributeId) {
            return &range;
        }
    }
    return nullptr;
}

std::optional<Mesh> Mesh::clone(const gfx::VertexLayout& layout, std::string& error) const
{
    Mesh copy(layout, vertexCount_, faceCount_);
    for (const gfx::VertexElement& target : copy.layout_) {
        const gfx::VertexElement* source = findElement(layout_, target.usage, target.usageIndex);
        if (!source) {
            continue;
        }
        const bool floats = isFloatType(source->type) && isFloatType(target.type);
        if (!floats && source->type != target.type) {
            error = "cannot convert vertex element (usage " + std::to_string(int(target.usage)) + ", index " +
                    std::to_string(target.usageIndex) + ") from type " + std::to_string(int(source->type)) +
                    " to type " + std::to_string(int(target.type));
            return std::nullopt;
        }
        for (std::uint32_t v = 0; v < vertexCount_; ++v) {
            if (floats) {
                writeFloats(copy.vertex(v), target, readFloats(vertex(v), *source));
            } else {
                // The types are equal here, so one size fits both sides; only the offsets may
                // differ.
                std::memcpy(copy.vertex(v) + target.offset, vertex(v) + source->offset, gfx::vertexTypeSize(target.type));
            }
        }
    }
    // Same vertex count, so the index format is the same.
    copy.indices_ = indices_;
    copy.attributes_ = attributes_;
    copy.attributeTable_ = attributeTable_;
    return copy;
}

}  // namespace vorna::mesh
