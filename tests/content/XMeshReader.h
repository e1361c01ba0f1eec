#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Reads back the parts of a text .X file the tests check: the first mesh's vertices, faces,
// normals, texture coordinates, material count and texture file names. Independent of the
// writer, so a structural fault in the writer shows up as a mismatch here.

namespace vorna::content::test {

struct XMeshData {
    std::string firstTopLevel;  // the first top-level template name ("Frame")
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<std::uint32_t, 3>> faces;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<std::uint32_t, 3>> normalFaces;
    std::vector<std::array<float, 2>> uvs;
    std::size_t materialCount = 0;
    std::vector<std::uint32_t> faceMaterials;
    std::vector<std::string> textures;
    int meshCount = 0;
    int meshDepth = 0;  // nesting depth of the first mesh (1 = directly inside a top-level frame)
};

XMeshData readXMesh(const std::string& text);

}  // namespace vorna::content::test
