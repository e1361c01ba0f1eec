// Reads the same .X files with Assimp, an independent importer, and compares what both see.
// Assimp expands every face corner into a vertex of its own and splits meshes per material, so
// the comparison goes corner by corner: Assimp's polygons in one material, in file order, must
// match our triangle fans in the subset of that material.

#include "RecordingAllocator.h"
#include "XFixtures.h"

#include "platform/mesh/VertexAccess.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::mesh;
using namespace vorna::mesh::test;

namespace {

const aiScene* importWithAssimp(Assimp::Importer& importer, std::string_view text)
{
    // Assimp turns the file right-handed unless asked to convert back, which restores the
    // file's own coordinates, winding and texture v.
    return importer.ReadFileFromMemory(text.data(), text.size(), aiProcess_ConvertToLeftHanded, "x");
}

void expectNear(math::Vector4 ours, const aiVector3D& theirs, const std::string& what)
{
    EXPECT_NEAR(ours.x, theirs.x, 1e-6f) << what;
    EXPECT_NEAR(ours.y, theirs.y, 1e-6f) << what;
    EXPECT_NEAR(ours.z, theirs.z, 1e-6f) << what;
}

// Compares one frame's containers with the meshes Assimp attached to the matching node.
void compareMeshes(const aiScene& scene, const aiNode& node, const Frame& frame)
{
    std::vector<const aiMesh*> theirs;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        theirs.push_back(scene.mMeshes[node.mMeshes[i]]);
    }
    std::size_t next = 0;
    for (const MeshContainer* container = frame.meshContainer; container; container = container->next) {
        const Mesh& mesh = *container->mesh;
        const auto* position = findElement(mesh.layout(), gfx::VertexUsage::Position);
        const auto* normal = findElement(mesh.layout(), gfx::VertexUsage::Normal);
        const auto* texCoord = findElement(mesh.layout(), gfx::VertexUsage::TexCoord);
        for (const AttributeRange& range : mesh.attributeTable()) {
            ASSERT_LT(next, theirs.size()) << "Assimp has fewer meshes in frame " << frame.name;
            const aiMesh& other = *theirs[next++];
            std::uint32_t triangle = range.faceStart;
            for (unsigned f = 0; f < other.mNumFaces; ++f) {
                const aiFace& face = other.mFaces[f];
                for (unsigned k = 1; k + 1 < face.mNumIndices; ++k, ++triangle) {
                    const unsigned corners[3] = {face.mIndices[0], face.mIndices[k], face.mIndices[k + 1]};
                    for (unsigned c = 0; c < 3; ++c) {
                        const std::string where = container->name + " triangle " + std::to_string(triangle) + " corner " +
                                                  std::to_string(c);
                        const std::uint8_t* vertex = mesh.vertex(mesh.index(std::size_t(triangle) * 3 + c));
                        expectNear(readFloats(vertex, *position), other.mVertices[corners[c]], where + " position");
                        ASSERT_EQ(normal != nullptr, other.HasNormals()) << where;
                        if (normal) {
                            expectNear(readFloats(vertex, *normal), other.mNormals[corners[c]], where + " normal");
                        }
                        ASSERT_EQ(texCoord != nullptr, other.HasTextureCoords(0)) << where;
                        if (texCoord) {
                            const math::Vector4 uv = readFloats(vertex, *texCoord);
                            EXPECT_NEAR(uv.x, other.mTextureCoords[0][corners[c]].x, 1e-6f) << where << " u";
                            EXPECT_NEAR(uv.y, other.mTextureCoords[0][corners[c]].y, 1e-6f) << where << " v";
                        }
                    }
                }
            }
            EXPECT_EQ(triangle, range.faceStart + range.faceCount) << container->name << " subset " << range.attributeId;
            if (range.attributeId < container->materials.size()) {
                aiString texture;
                scene.mMaterials[other.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture);
                EXPECT_EQ(container->materials[range.attributeId].textureFilename, texture.C_Str());
            }
        }
    }
    EXPECT_EQ(next, theirs.size()) << "Assimp has more meshes in frame " << frame.name;
}

void compareTree(const aiScene& scene, const aiNode& node, const Frame& frame)
{
    SCOPED_TRACE("frame " + frame.name);
    EXPECT_EQ(frame.name, node.mName.C_Str());
    // Assimp's matrices act on column vectors: the transpose of ours.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(frame.transform(r, c), node.mTransformation[c][r], 1e-6f) << "element " << r << ", " << c;
        }
    }
    compareMeshes(scene, node, frame);
    unsigned child = 0;
    for (const Frame* f = frame.firstChild; f; f = f->sibling, ++child) {
        ASSERT_LT(child, node.mNumChildren);
        compareTree(scene, *node.mChildren[child], *f);
    }
    EXPECT_EQ(child, node.mNumChildren);
}

}  // namespace

TEST(AssimpCrossCheck, SameTreePositionsNormalsCoordinatesAndTextures)
{
    for (const char* text : {hierarchyX, foldX}) {
        LoadedX ours(text);
        ASSERT_NE(ours.root, nullptr) << ours.error;
        Assimp::Importer importer;
        const aiScene* theirs = importWithAssimp(importer, text);
        ASSERT_NE(theirs, nullptr) << importer.GetErrorString();
        compareTree(*theirs, *theirs->mRootNode, *ours.root);
    }
}
