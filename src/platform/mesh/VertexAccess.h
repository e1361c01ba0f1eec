#pragma once

#include "platform/gfx/VertexDeclaration.h"
#include "platform/math/Vector.h"

#include <cstdint>

// Reading and writing the float elements of one vertex, whatever their width. Narrow elements
// read with the components they lack taken from (0, 0, 0, 1), as a vertex shader would see them,
// so a three-float position becomes (x, y, z, 1).

namespace vorna::mesh {

// The element with this usage and usage index, or null.
const gfx::VertexElement* findElement(const gfx::VertexLayout& layout, gfx::VertexUsage usage, std::uint8_t usageIndex = 0);

// Bytes from the start of one vertex to the end of its last element.
std::uint32_t vertexStride(const gfx::VertexLayout& layout);

// Float1 to Float4.
bool isFloatType(gfx::VertexType type);
std::uint32_t floatCount(gfx::VertexType type);

// Reads a float element of the vertex starting at `vertex`.
math::Vector4 readFloats(const std::uint8_t* vertex, const gfx::VertexElement& element);
// Writes the first components of `value` that the float element holds.
void writeFloats(std::uint8_t* vertex, const gfx::VertexElement& element, math::Vector4 value);

}  // namespace vorna::mesh
