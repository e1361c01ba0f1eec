#pragma once

#include "engine/MeshObject.h"

#include <cstdint>

namespace vorna {

// How the growth value of a mesh's vertices is ordered.
enum class GrowthOrder : int {
    FirstUseByFaces = 0,  // j / (3F), j the first position of the vertex in the face list; unused vertices 0
    Ascending = 1,        // i / V
    Descending = 2,       // (V − i) / V
};

// Writes a growth value into the third texture-coordinate component (byte 24) of every vertex
// of the object's first mesh and sends the vertices to the device, so an effect can make the
// mesh appear gradually. Runs once per object: returns the vertex count written, or 0 when the
// object was prepared before, has no mesh, or the mode is not one of GrowthOrder.
std::uint32_t prepareGrowth(MeshObject& object, int mode);

}  // namespace vorna
