/*
 * Runs the .X loader on small text files and checks the resulting frames, meshes and materials,
 * then checks that failed loads leave nothing behind. Most tests load through LoadedX, which keeps
 * the tree, the error text and the allocator's counters together and releases the tree at the end.
 * Successful loads are compared with exact layouts, index lists and attribute tables. Failing ones
 * must give a null root, a message that starts with or contains the expected text, and counters
 * back at zero.
 */
#include "RecordingAllocator.h"
#include "XFixtures.h"

#include "platform/mesh/VertexAccess.h"

#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::mesh;
using namespace vorna::mesh::test;

namespace {

// The usage must be present in the mesh's layout, since the looked-up element is dereferenced
// unchecked. Components the file's vertex lacks read as (0, 0, 0, 1), which is why the expected
// positions and normals end in 1.
math::Vector4 element(const Mesh& mesh, std::uint32_t v, gfx::VertexUsage usage)
{
    return readFloats(mesh.vertex(v), *findElement(mesh.layout(), usage));
}

std::vector<std::uint32_t> indices(const Mesh& mesh)
{
    std::vector<std::uint32_t> result;
    for (std::size_t i = 0; i < std::size_t(mesh.faceCount()) * 3; ++i) {
        result.push_back(mesh.index(i));
    }
    return result;
}

}  // namespace

TEST(XFileLoader, BuildsTheFrameTreeWithItsTransforms)
{
    LoadedX x(hierarchyX);
    // Stops the test here on a failed load, before the null root is dereferenced, and prints the
    // loader's reason.
    ASSERT_NE(x.root, nullptr) << x.error;
    const Frame& root = *x.root;
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(root.sibling, nullptr);
    EXPECT_EQ(root.transform, math::translation(10.0f, 20.0f, 30.0f));

    ASSERT_NE(root.firstChild, nullptr);
    const Frame& child = *root.firstChild;
    EXPECT_EQ(child.name, "Child");
    // Row vectors are multiplied from the left, so the translation sits in the last row. The point
    // (1, 0, 0) turns to (0, 1, 0) and then moves up to (0, 1, 5).
    const math::Matrix4 quarterTurnThenUp = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}};
    EXPECT_EQ(child.transform, quarterTurnThenUp);
    EXPECT_EQ(child.sibling, nullptr);
    EXPECT_EQ(child.meshContainer, nullptr);

    ASSERT_NE(child.firstChild, nullptr);
    const Frame& grandChild = *child.firstChild;
    EXPECT_EQ(grandChild.name, "GrandChild");
    EXPECT_EQ(grandChild.transform, math::scaling(2.0f, 2.0f, 2.0f));
    ASSERT_NE(grandChild.meshContainer, nullptr);
    EXPECT_EQ(grandChild.meshContainer->name, "Tri");
    // Root, Child and GrandChild make three frames; the containers are Quad on the root and Tri on
    // the grandchild.
    EXPECT_EQ(x.allocator.framesAlive, 3);
    EXPECT_EQ(x.allocator.containersAlive, 2);
}

TEST(XFileLoader, KeepsFileVerticesTriangulatesAsAFanAndSortsFacesByMaterial)
{
    LoadedX x(hierarchyX);
    ASSERT_NE(x.root, nullptr) << x.error;
    const MeshContainer& container = *x.root->meshContainer;
    EXPECT_EQ(container.name, "Quad");
    EXPECT_EQ(container.next, nullptr);
    const Mesh& mesh = *container.mesh;

    // Elements are packed without gaps: 12 bytes of position, 12 of normal and 8 of texture
    // coordinates give the stride of 32.
    const gfx::VertexLayout expectedLayout = {
        {0, 0, gfx::VertexType::Float3, gfx::VertexUsage::Position, 0},
        {0, 12, gfx::VertexType::Float3, gfx::VertexUsage::Normal, 0},
        {0, 24, gfx::VertexType::Float2, gfx::VertexUsage::TexCoord, 0},
    };
    EXPECT_EQ(mesh.layout(), expectedLayout);
    EXPECT_EQ(mesh.vertexStride(), 32u);
    ASSERT_EQ(mesh.vertexCount(), 5u);
    EXPECT_EQ(mesh.indexFormat(), IndexFormat::UInt16);
    EXPECT_EQ(element(mesh, 4, gfx::VertexUsage::Position), (math::Vector4{2.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(element(mesh, 2, gfx::VertexUsage::TexCoord), (math::Vector4{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(element(mesh, 3, gfx::VertexUsage::Normal), (math::Vector4{0.0f, 0.0f, -1.0f, 1.0f}));

    // The triangle (material 0) comes first, then the quad's fan (material 1).
    EXPECT_EQ(indices(mesh), (std::vector<std::uint32_t>{1, 2, 4, 0, 3, 2, 0, 2, 1}));
    // Attributes are reordered with their faces, so entry i still belongs to triangle i after the
    // sort.
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.attributes().begin(), mesh.attributes().end()),
              (std::vector<std::uint32_t>{0, 1, 1}));
    // The triangle uses vertices 1, 2 and 4, so its range spans 1 to 4 and counts four vertices,
    // although 3 is not used. The quad's two triangles span 0 to 3.
    const std::vector<AttributeRange> table(mesh.attributeTable().begin(), mesh.attributeTable().end());
    EXPECT_EQ(table, (std::vector<AttributeRange>{{0, 0, 1, 1, 4}, {1, 1, 2, 0, 4}}));
}

TEST(XFileLoader, ReadsInlineAndReferencedMaterials)
{
    LoadedX x(hierarchyX);
    ASSERT_NE(x.root, nullptr) << x.error;
    const auto& materials = x.root->meshContainer->materials;
    ASSERT_EQ(materials.size(), 2u);
    Material shared;
    shared.diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    shared.power = 10.0f;
    shared.specular = {0.5f, 0.5f, 0.5f};
    shared.textureFilename = "textures\\brick.png";
    EXPECT_EQ(materials[0], shared);
    // Power, specular and texture name are not set here, so the comparison also demands that they
    // keep the defaults of Material.
    Material green;
    green.diffuse = {0.0f, 1.0f, 0.0f, 0.5f};
    green.emissive = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(materials[1], green);

    const MeshContainer& tri = *x.root->firstChild->firstChild->meshContainer;
    // A mesh without a material list still has one range, under attribute 0, so code that draws by
    // subset finds its faces.
    EXPECT_TRUE(tri.materials.empty());
    EXPECT_EQ(findElement(tri.mesh->layout(), gfx::VertexUsage::Normal), nullptr) << "no normals in the file";
    ASSERT_EQ(tri.mesh->attributeTable().size(), 1u);
    EXPECT_EQ(tri.mesh->attributeTable()[0], (AttributeRange{0, 0, 1, 0, 3}));
}

TEST(XFileLoader, SplitsVerticesThatCarryTwoNormals)
{
    LoadedX x(foldX);
    ASSERT_NE(x.root, nullptr) << x.error;
    EXPECT_EQ(x.root->meshContainer->name, "");
    const Mesh& mesh = *x.root->meshContainer->mesh;
    // The two faces share corners 0 and 1 but give them different normals. The first face keeps
    // the vertices 0 and 1, and the second gets copies appended at the end as 4 and 5. Corner 3
    // belongs to the second face alone and needs no copy.
    ASSERT_EQ(mesh.vertexCount(), 6u);
    EXPECT_EQ(indices(mesh), (std::vector<std::uint32_t>{0, 2, 1, 4, 5, 3}));
    const math::Vector4 down = {0.0f, -1.0f, 0.0f, 1.0f};
    const math::Vector4 back = {0.0f, 0.0f, -1.0f, 1.0f};
    EXPECT_EQ(element(mesh, 0, gfx::VertexUsage::Normal), back);
    EXPECT_EQ(element(mesh, 3, gfx::VertexUsage::Normal), down);
    EXPECT_EQ(element(mesh, 4, gfx::VertexUsage::Normal), down);
    EXPECT_EQ(element(mesh, 4, gfx::VertexUsage::Position), element(mesh, 0, gfx::VertexUsage::Position));
    EXPECT_EQ(element(mesh, 5, gfx::VertexUsage::Position), element(mesh, 1, gfx::VertexUsage::Position));
}

TEST(XFileLoader, SeveralTopLevelObjectsShareAnUnnamedRoot)
{
    // A mesh outside any frame, an animation set and a frame side by side. The animation must add
    // nothing to the tree: the frame made for Loose is followed directly by Second.
    const char text[] = "xof 0303txt 0032\n"
                        "Mesh Loose { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n"
                        "AnimationSet Idle { Animation { { Loose } AnimationKey { 0; 1; 0; 4; 1.0;0.0;0.0;0.0;;; } } }\n"
                        "Frame Second { Frame Inner { } { Loose } }\n";
    LoadedX x(text);
    ASSERT_NE(x.root, nullptr) << x.error;
    EXPECT_EQ(x.root->name, "");
    EXPECT_EQ(x.root->meshContainer, nullptr);
    const Frame* first = x.root->firstChild;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "");
    ASSERT_NE(first->meshContainer, nullptr);
    EXPECT_EQ(first->meshContainer->name, "Loose");
    ASSERT_NE(first->sibling, nullptr);
    EXPECT_EQ(first->sibling->name, "Second");
    ASSERT_NE(first->sibling->firstChild, nullptr);
    EXPECT_EQ(first->sibling->firstChild->name, "Inner");
    // The unnamed root, the unnamed frame that holds Loose, Second and Inner.
    EXPECT_EQ(x.allocator.framesAlive, 4);
}

TEST(XFileLoader, UsesThirtyTwoBitIndicesBeyond65535Vertices)
{
    std::string text = "xof 0303txt 0032\nMesh Big {\n70000;\n";
    for (int i = 0; i < 70000; ++i) {
        // The last vertex ends in a comma like the others, which the loader has to accept before
        // the face count.
        text += std::to_string(i) + ";0;0;,\n";
    }
    text += "1;\n3;0,69998,69999;;\n}\n";
    LoadedX x(text);
    ASSERT_NE(x.root, nullptr) << x.error;
    const Mesh& mesh = *x.root->meshContainer->mesh;
    EXPECT_EQ(mesh.indexFormat(), IndexFormat::UInt32);
    EXPECT_EQ(mesh.indexBytes().size(), 12u);
    // Cut to sixteen bits, 69998 would come back as 4462, so these values show that the indices
    // are stored and read at full width.
    EXPECT_EQ(indices(mesh), (std::vector<std::uint32_t>{0, 69998, 69999}));
    // One face touches only three vertices, yet its range covers 0 to 69999, because it is the
    // span from lowest to highest index.
    EXPECT_EQ(mesh.attributeTable()[0], (AttributeRange{0, 0, 1, 0, 70000}));
}

TEST(XFileLoader, MalformedFilesFailWithTheLineAndCreateNothing)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::string header = "xof 0303txt 0032\n";
    std::string deep = header;
    // The frames are never closed either. The nesting limit has to be reported first, before the
    // reader gets to the end of the text.
    for (int i = 0; i < 300; ++i) {
        deep += "Frame {\n";
    }
    const std::vector<Case> cases = {
        {"no header", "Frame {}", "test.x: not a .X file"},
        {"binary", "xof 0303bin 0032....", "binary .X files are not supported"},
        {"compressed", "xof 0303tzip0032....", "compressed"},
        {"empty", header, "no frame and no mesh"},
        {"unclosed frame", header + "Frame A {\n  Frame B {\n  }\n", "test.x:5: 'Frame' opened on line 2 is not closed"},
        {"bad number", header + "Mesh {\n3;\n0;0;0;,\n0;x1;0;,\n", "test.x:5: expected a vertex coordinate, found 'x1'"},
        {"cut short", header + "Mesh {\n3;\n0;0;0;,\n", "test.x:5: expected a vertex coordinate, found the end of the file"},
        {"vertex index", header + "Mesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n1;\n3;0,1,3;;\n}\n", "test.x:5: vertex index 3 is out of range"},
        {"two corners", header + "Mesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n1;\n2;0,1;;\n}\n", "test.x:5: face 0 has 2 corners"},
        {"normal faces", header + "Mesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n1; 3;0,1,2;;\nMeshNormals {\n1; 0;0;1;;\n2; 3;0,0,0;, 3;0,0,0;;\n}\n}\n",
         "test.x:7: MeshNormals has 2 faces, the mesh 1"},
        {"texture coordinates", header + "Mesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n1; 3;0,1,2;;\nMeshTextureCoords {\n2; 0;0;, 1;1;;\n}\n}\n",
         "test.x:5: MeshTextureCoords has 2 entries for 3 vertices"},
        {"unknown material", header + "Mesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n1; 3;0,1,2;;\nMeshMaterialList {\n1; 1; 0;;\n{ Missing }\n}\n}\n",
         "test.x:7: reference to unknown material 'Missing'"},
        {"material count", header + "Mesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n1; 3;0,1,2;;\nMeshMaterialList {\n2; 1; 0;;\n}\n}\n",
         "test.x:6: MeshMaterialList declares 2 materials but holds 0"},
        {"texture name", header + "Material M {\n1;1;1;1;; 0; 0;0;0;; 0;0;0;;\nTextureFilename { tex.png; }\n}\n",
         "test.x:4: expected the texture file name as a string, found 'tex.png'"},
        {"stray brace", header + "}\n", "test.x:2: expected a template or data object, found '}'"},
        {"too deep", deep, "nested more than 200 deep"},
    };
    for (const Case& c : cases) {
        LoadedX x(c.text);
        EXPECT_EQ(x.root, nullptr) << c.name;
        EXPECT_NE(x.error.find(c.message), std::string::npos) << c.name << ": " << x.error;
        // Read while x is still alive, so the zero is the loader's own doing and not that of the
        // destructor of LoadedX.
        EXPECT_EQ(x.allocator.framesAlive + x.allocator.containersAlive, 0) << c.name;
    }
}

TEST(XFileLoader, AllocatorRefusalUndoesEverythingAndPassesItsReasonOn)
{
    for (int refuse : {0, 1}) {
        // LoadedX loads in its constructor, which leaves no moment to set the refusal, so the
        // loader is called directly here.
        RecordingAllocator allocator;
        allocator.refuseContainer = refuse;
        Frame* root = nullptr;
        std::string error;
        const std::string_view text = hierarchyX;
        EXPECT_FALSE(loadHierarchyFromX({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "model.x",
                                        allocator, root, error));
        EXPECT_EQ(root, nullptr);
        // Quad is requested first and Tri second. Refusing number 1 therefore fails when Quad's
        // container already exists, and the counters below show that it was destroyed again. The
        // allocator's own text follows the file name unchanged.
        EXPECT_EQ(error, refuse == 0 ? "model.x: no room for mesh 'Quad'" : "model.x: no room for mesh 'Tri'");
        EXPECT_EQ(allocator.framesAlive, 0);
        EXPECT_EQ(allocator.containersAlive, 0);
    }
}

TEST(XFileLoader, EveryTruncationOfAFileFailsCleanly)
{
    const std::string_view full = hierarchyX;
    // The file is complete only with its last closing brace. The longest cut stops just before
    // that brace, and the shortest is an empty text.
    const std::size_t lastBrace = full.rfind('}');
    for (std::size_t length = 0; length <= lastBrace; ++length) {
        LoadedX x(full.substr(0, length));
        EXPECT_EQ(x.root, nullptr) << "cut at " << length;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the error begins with the file name.
        EXPECT_EQ(x.error.rfind("test.x:", 0), 0u) << "cut at " << length << ": " << x.error;
        EXPECT_EQ(x.allocator.framesAlive + x.allocator.containersAlive, 0) << "cut at " << length;
    }
}
