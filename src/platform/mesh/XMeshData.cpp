/*
 * Turns parsed mesh arrays into an indexed triangle mesh. assignVertices first settles how many
 * vertices are needed and which one each corner uses, because normals belong to corners while
 * positions and texture coordinates belong to file vertices. buildMesh then sizes the mesh, fills
 * its vertices through the layout from layoutFor, fans the faces into triangles and finally sorts
 * them by material. Indices are used as given, so the arrays must agree with each other
 * beforehand.
 */
#include "platform/mesh/XMeshData.h"

#include "platform/mesh/VertexAccess.h"

#include <map>
#include <tuple>

namespace vorna::mesh {

namespace {

gfx::VertexLayout layoutFor(const XMeshData& data)
{
    gfx::VertexLayout layout = {{0, 0, gfx::VertexType::Float3, gfx::VertexUsage::Position, 0}};
    // Elements are packed without gaps: texture coordinates start at byte 24 after a normal, at
    // byte 12 without one.
    std::uint16_t offset = 12;
    if (data.hasNormals) {
        layout.push_back({0, offset, gfx::VertexType::Float3, gfx::VertexUsage::Normal, 0});
        offset += 12;
    }
    if (data.hasTexCoords) {
        layout.push_back({0, offset, gfx::VertexType::Float2, gfx::VertexUsage::TexCoord, 0});
    }
    return layout;
}

// The final vertex of every corner, and the file vertex each final vertex copies.
struct CornerVertices {
    std::vector<std::uint32_t> vertexOfCorner;
    std::vector<std::uint32_t> sourceOfVertex;
    std::vector<math::Vector3> normalOfVertex;
};

CornerVertices assignVertices(const XMeshData& data)
{
    const auto fileVertices = std::uint32_t(data.positions.size());
    CornerVertices result;
    // Corners start out on their own file vertex; only those that need a further normal are
    // redirected below.
    result.vertexOfCorner = data.faceCorners;
    for (std::uint32_t v = 0; v < fileVertices; ++v) {
        result.sourceOfVertex.push_back(v);
    }
    if (!data.hasNormals) {
        return result;
    }
    result.normalOfVertex.resize(fileVertices);
    std::vector<bool> assigned(fileVertices, false);
    // Keyed by vertex and normal value, not normal index, so equal normals share a duplicate. If
    // vertex 5 of an 8-vertex file is the first to be split, its corners with normals A, B, B, A
    // get vertices 5, 8, 8, 5.
    std::map<std::tuple<std::uint32_t, float, float, float>, std::uint32_t> duplicates;
    for (std::size_t c = 0; c < data.faceCorners.size(); ++c) {
        const std::uint32_t v = data.faceCorners[c];
        const math::Vector3 n = data.normals[data.normalCorners[c]];
        if (!assigned[v]) {
            assigned[v] = true;
            result.normalOfVertex[v] = n;
            continue;
        }
        if (result.normalOfVertex[v] == n) {
            continue;
        }
        const auto key = std::make_tuple(v, n.x, n.y, n.z);
        auto found = duplicates.find(key);
        if (found == duplicates.end()) {
            found = duplicates.emplace(key, std::uint32_t(result.sourceOfVertex.size())).first;
            result.sourceOfVertex.push_back(v);
            result.normalOfVertex.push_back(n);
        }
        result.vertexOfCorner[c] = found->second;
    }
    return result;
}

}  // namespace

Mesh buildMesh(const XMeshData& data)
{
    const CornerVertices corners = assignVertices(data);
    std::uint32_t triangles = 0;
    for (std::uint32_t size : data.faceSizes) {
        // A face of n corners yields n - 2 triangles, matching the fan loop below; the unsigned
        // subtraction needs sizes of at least 2.
        triangles += size - 2;
    }

    Mesh mesh(layoutFor(data), std::uint32_t(corners.sourceOfVertex.size()), triangles);
    const gfx::VertexLayout& layout = mesh.layout();
    const gfx::VertexElement* normal = findElement(layout, gfx::VertexUsage::Normal);
    const gfx::VertexElement* texCoord = findElement(layout, gfx::VertexUsage::TexCoord);
    for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v) {
        const std::uint32_t source = corners.sourceOfVertex[v];
        const math::Vector3 p = data.positions[source];
        writeFloats(mesh.vertex(v), layout[0], {p.x, p.y, p.z, 1.0f});
        if (normal) {
            const math::Vector3 n = corners.normalOfVertex[v];
            writeFloats(mesh.vertex(v), *normal, {n.x, n.y, n.z, 0.0f});
        }
        if (texCoord) {
            // Looked up by source, since a duplicate has no texture coordinate entry of its own.
            const auto& uv = data.texCoords[source];
            writeFloats(mesh.vertex(v), *texCoord, {uv[0], uv[1], 0.0f, 1.0f});
        }
    }

    std::size_t firstCorner = 0;
    std::uint32_t triangle = 0;
    for (std::size_t f = 0; f < data.faceSizes.size(); ++f) {
        std::uint32_t material = 0;
        if (!data.faceMaterials.empty()) {
            material = f < data.faceMaterials.size() ? data.faceMaterials[f] : data.faceMaterials.back();
        }
        // A quad gives the corner triples (0, 1, 2) and (0, 2, 3).
        for (std::uint32_t k = 1; k + 1 < data.faceSizes[f]; ++k) {
            mesh.setIndex(std::size_t(triangle) * 3 + 0, corners.vertexOfCorner[firstCorner]);
            mesh.setIndex(std::size_t(triangle) * 3 + 1, corners.vertexOfCorner[firstCorner + k]);
            mesh.setIndex(std::size_t(triangle) * 3 + 2, corners.vertexOfCorner[firstCorner + k + 1]);
            mesh.attributes()[triangle] = material;
            ++triangle;
        }
        firstCorner += data.faceSizes[f];
    }
    // Has to come last: it needs the indices and attributes filled in, and triangles may no longer
    // follow face order afterwards.
    mesh.sortByAttribute();
    return mesh;
}

}  // namespace vorna::mesh
