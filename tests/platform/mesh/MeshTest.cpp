/*
 * Pins down how an indexed mesh groups its faces by attribute, picks its index width and converts
 * its vertices to another layout. makeMesh fills a small mesh in the 32-byte file vertex, sets
 * indices and attributes and sorts it. The sorting and cloning tests start from that sorted mesh,
 * while the index width test builds bare ones. Positions and texture coordinates differ from
 * vertex to vertex, so a mixed-up vertex shows in the comparisons.
 */
#include "platform/mesh/Mesh.h"
#include "platform/mesh/VertexAccess.h"

#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::mesh;

namespace {

using gfx::VertexType;
using gfx::VertexUsage;

// The vertex every loaded model is converted to: five four-float elements.
const gfx::VertexLayout layout80 = {
    {0, 0, VertexType::Float4, VertexUsage::Position, 0},
    {0, 16, VertexType::Float4, VertexUsage::TexCoord, 0},
    {0, 32, VertexType::Float4, VertexUsage::Normal, 0},
    {0, 48, VertexType::Float4, VertexUsage::Tangent, 0},
    {0, 64, VertexType::Float4, VertexUsage::Binormal, 0},
};

const gfx::VertexLayout fileLayout = {
    {0, 0, VertexType::Float3, VertexUsage::Position, 0},
    {0, 12, VertexType::Float3, VertexUsage::Normal, 0},
    {0, 24, VertexType::Float2, VertexUsage::TexCoord, 0},
};

// Four vertices, four faces with attributes 2, 0, 2, 0 before sorting.
Mesh makeMesh()
{
    Mesh mesh(fileLayout, 4, 4);
    for (std::uint32_t v = 0; v < 4; ++v) {
        const float f = float(v);
        writeFloats(mesh.vertex(v), fileLayout[0], {f, f + 0.5f, -f, 0.0f});
        writeFloats(mesh.vertex(v), fileLayout[1], {0.0f, 1.0f, 0.0f, 0.0f});
        writeFloats(mesh.vertex(v), fileLayout[2], {f / 4.0f, 1.0f - f / 4.0f, 0.0f, 0.0f});
    }
    const std::uint32_t indices[12] = {0, 1, 2, 1, 2, 3, 2, 3, 0, 3, 3, 3};
    for (std::size_t i = 0; i < 12; ++i) {
        mesh.setIndex(i, indices[i]);
    }
    // One attribute per face, in the order of the index triples above. They must be in place
    // before the sort, which moves each triple together with its attribute.
    const std::uint32_t attributes[4] = {2, 0, 2, 0};
    std::copy(std::begin(attributes), std::end(attributes), mesh.attributes().begin());
    mesh.sortByAttribute();
    return mesh;
}

}  // namespace

TEST(Mesh, AttributeTableGivesOneDrawRangePerSubset)
{
    const Mesh mesh = makeMesh();
    // A range reads: attribute, first face, face count, first vertex, vertex count. The vertex
    // part spans the lowest to the highest index used, so faces (1, 2, 3) and (3, 3, 3) give first
    // vertex 1 and count 3.
    const std::vector<AttributeRange> table(mesh.attributeTable().begin(), mesh.attributeTable().end());
    // Faces 1 and 3 (attribute 0) move to the front in their order, then faces 0 and 2.
    EXPECT_EQ(table, (std::vector<AttributeRange>{{0, 0, 2, 1, 3}, {2, 2, 2, 0, 4}}));
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < 12; ++i) {
        indices.push_back(mesh.index(i));
    }
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{1, 2, 3, 3, 3, 3, 0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mesh.subset(2), &mesh.attributeTable()[1]);
    EXPECT_EQ(mesh.subset(1), nullptr) << "an attribute without faces draws nothing";
}

TEST(Mesh, IndexWidthFollowsTheVertexCount)
{
    const gfx::VertexLayout layout = {{0, 0, VertexType::Float3, VertexUsage::Position, 0}};
    // 65535 vertices need indices up to 65534. With one vertex more the top index is 65535, which
    // sixteen bits could still hold, yet the mesh already goes to the wide format.
    const Mesh small(layout, 65535, 1);
    EXPECT_EQ(small.indexFormat(), IndexFormat::UInt16);
    EXPECT_EQ(small.indexBytes().size(), 6u);
    Mesh large(layout, 65536, 1);
    EXPECT_EQ(large.indexFormat(), IndexFormat::UInt32);
    EXPECT_EQ(large.indexBytes().size(), 12u);
    large.setIndex(2, 65535);
    EXPECT_EQ(large.index(2), 65535u);
}

TEST(Mesh, CloneToTheEightyByteVertexWidensElementsAndKeepsFaces)
{
    const Mesh mesh = makeMesh();
    std::string error;
    const auto clone = mesh.clone(layout80, error);
    ASSERT_TRUE(clone) << error;
    EXPECT_EQ(clone->vertexStride(), 80u);
    EXPECT_EQ(clone->vertexBytes().size(), 4u * 80u);
    // Missing components read as (0, 0, 0, 1); elements the source lacks start at zero.
    EXPECT_EQ(readFloats(clone->vertex(3), layout80[0]), (math::Vector4{3.0f, 3.5f, -3.0f, 1.0f}));
    // Elements are matched by usage, not by place: TexCoord is third in the file's vertex but
    // second here. Vertex 3 has u = 3/4 and v = 1 - 3/4.
    EXPECT_EQ(readFloats(clone->vertex(3), layout80[1]), (math::Vector4{0.75f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(readFloats(clone->vertex(3), layout80[2]), (math::Vector4{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(readFloats(clone->vertex(3), layout80[3]), (math::Vector4{}));
    EXPECT_EQ(readFloats(clone->vertex(3), layout80[4]), (math::Vector4{}));
    EXPECT_TRUE(std::equal(clone->indexBytes().begin(), clone->indexBytes().end(), mesh.indexBytes().begin(),
                           mesh.indexBytes().end()));
    EXPECT_TRUE(std::equal(clone->attributeTable().begin(), clone->attributeTable().end(),
                           mesh.attributeTable().begin(), mesh.attributeTable().end()));

    // And back: narrowing drops the extra components.
    const auto back = clone->clone(fileLayout, error);
    ASSERT_TRUE(back) << error;
    // Tangent and Binormal have no place in the file's layout, so the 80-byte vertices shrink to
    // the very 32 bytes they came from.
    EXPECT_TRUE(std::equal(back->vertexBytes().begin(), back->vertexBytes().end(), mesh.vertexBytes().begin(),
                           mesh.vertexBytes().end()));
}

TEST(Mesh, CloneRefusesConversionsItCannotMake)
{
    // Position stays as it is and Normal only widens, which clone can do, so the refusal has to
    // come from turning the two-float TexCoord into a Color.
    const gfx::VertexLayout colours = {
        {0, 0, VertexType::Float3, VertexUsage::Position, 0},
        {0, 12, VertexType::Float4, VertexUsage::Normal, 0},
        {0, 28, VertexType::Color, VertexUsage::TexCoord, 0},
    };
    std::string error;
    EXPECT_FALSE(makeMesh().clone(colours, error));
    EXPECT_NE(error.find("cannot convert"), std::string::npos) << error;
}
