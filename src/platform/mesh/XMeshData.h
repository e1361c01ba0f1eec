#pragma once

#include "platform/math/Vector.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshHierarchy.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One Mesh object of a .X file as written, before triangulation. The parser has already checked
// every count and index against the arrays they refer to.

namespace vorna::mesh {

struct XMeshData {
    std::string name;
    std::vector<math::Vector3> positions;
    std::vector<std::uint32_t> faceSizes;    // corners per face
    std::vector<std::uint32_t> faceCorners;  // vertex index of every corner, face after face

    bool hasNormals = false;
    std::vector<math::Vector3> normals;
    std::vector<std::uint32_t> normalCorners;  // normal index of every corner, as faceCorners

    bool hasTexCoords = false;
    std::vector<std::array<float, 2>> texCoords;  // one per position

    // Material of each face; when shorter than the face list, its last entry holds for the
    // remaining faces (an empty list means material 0).
    std::vector<std::uint32_t> faceMaterials;
    std::vector<Material> materials;
};

// The device-ready mesh: vertex i of the file stays vertex i (position, then normal and texture
// coordinate when the file has them, as three and two floats). A vertex that the file's
// normal faces give different normals at different corners is duplicated for each further
// normal, the duplicates appended after the file's vertices. Faces with more than three corners
// become triangle fans (corner 0, i, i + 1). Faces are sorted by material.
Mesh buildMesh(const XMeshData& data);

}  // namespace vorna::mesh
