/*
 * Checks prepareGrowth, which gives every vertex of a loaded mesh one growth value and returns how
 * many vertices it wrote. The fixture loads a small fan onto a device before each test; the tests
 * then compare the values in two places, the vertices read back through the object and the bytes
 * in the vertex buffer. A repeated call, an unknown mode and an object without a mesh must each
 * return 0.
 */
#include "DeviceFixture.h"

#include "drawables/MeshGrowth.h"

#include <cstring>

using namespace vorna;

namespace {

// Five vertices, two faces (2, 0, 1) and (2, 1, 3); vertex 4 belongs to no face.
constexpr char twoFacesX[] = R"(xof 0303txt 0032
Frame Root {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
  Mesh Fan {
    5;
    0.0;0.0;0.0;,
    1.0;0.0;0.0;,
    0.0;1.0;0.0;,
    1.0;1.0;0.0;,
    5.0;5.0;5.0;;
    2;
    3;2,0,1;,
    3;2,1,3;;
    MeshTextureCoords {
      5;
      0.1;0.2;, 0.3;0.4;, 0.5;0.6;, 0.7;0.8;, 0.9;1.0;;
    }
  }
}
)";

class MeshGrowthTest : public DeviceFixture {
public:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // next lines would use a device that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        object = std::make_unique<MeshObject>(*device);
        std::string error;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(twoFacesX);
        // The size leaves out the terminating zero of the string literal, which is not part of the
        // mesh text.
        ASSERT_TRUE(object->load({bytes, sizeof(twoFacesX) - 1}, "twofaces.X", error)) << error;
        ASSERT_NE(object->firstContainer(), nullptr);
        // The expected lists are indexed by vertex, so loading must neither merge vertices nor
        // drop the unreferenced vertex 4.
        ASSERT_EQ(object->firstContainer()->mesh->vertexCount(), 5u);
    }

    // The growth values as the device holds them (byte 24 of each vertex in the vertex buffer).
    std::vector<float> uploadedGrowth()
    {
        MeshObjectContainer& container = *object->firstContainer();
        const std::uint32_t stride = container.mesh->vertexStride();
        const auto* bytes = static_cast<const std::uint8_t*>(container.vertexBuffer->lock());
        std::vector<float> values(container.mesh->vertexCount());
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::memcpy(&values[i], bytes + i * stride + 24, sizeof(float));
        }
        container.vertexBuffer->unlock();
        return values;
    }

    std::unique_ptr<MeshObject> object;
};

struct GrowthCase {
    int mode;
    std::vector<float> expected;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class GrowthModes : public MeshGrowthTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowthModes, WritesTheValuesAndSendsThemToTheDevice)
{
    const GrowthCase& c = GetParam();
    EXPECT_EQ(prepareGrowth(*object, c.mode), 5u);
    EXPECT_TRUE(object->growthPrepared());
    std::vector<float> positions, extras;
    object->readVertices(positions, extras);
    const std::vector<float> uploaded = uploadedGrowth();
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        // There are two extra floats per vertex and growth is the first, so vertex 3 is read from
        // extras[6].
        EXPECT_FLOAT_EQ(extras[2 * i], c.expected[i]) << "vertex " << i;
        EXPECT_FLOAT_EQ(uploaded[i], c.expected[i]) << "vertex " << i;
    }
}

// Mode 0: order of first use in the face list (2, 0, 1, 2, 1, 3) over 3F = 6; unused vertex 4
// gets 0.
INSTANTIATE_TEST_SUITE_P(Modes, GrowthModes,
                         ::testing::Values(GrowthCase{0, {1.0f / 6, 2.0f / 6, 0.0f, 5.0f / 6, 0.0f}},
                                           GrowthCase{1, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}},
                                           GrowthCase{2, {1.0f, 0.8f, 0.6f, 0.4f, 0.2f}}));

TEST_F(MeshGrowthTest, SecondCallKeepsTheFirstValues)
{
    ASSERT_EQ(prepareGrowth(*object, 2), 5u);
    EXPECT_EQ(prepareGrowth(*object, 1), 0u);
    // Had mode 1 overwritten the values, vertices 0 and 4 would hold 0.0 and 0.8 here.
    EXPECT_FLOAT_EQ(uploadedGrowth()[0], 1.0f);
    EXPECT_FLOAT_EQ(uploadedGrowth()[4], 0.2f);
}

TEST_F(MeshGrowthTest, UnknownModeChangesNothing)
{
    std::vector<float> positions, before, after;
    object->readVertices(positions, before);
    EXPECT_EQ(prepareGrowth(*object, 3), 0u);
    EXPECT_FALSE(object->growthPrepared());
    object->readVertices(positions, after);
    EXPECT_EQ(before, after);
    // The rejected mode must not use up the single preparation, so a valid mode still writes all
    // five vertices afterwards.
    EXPECT_EQ(prepareGrowth(*object, 1), 5u);
}

TEST_F(MeshGrowthTest, EmptyObjectHasNothingToPrepare)
{
    MeshObject empty(*device);
    EXPECT_EQ(prepareGrowth(empty, 0), 0u);
    EXPECT_FALSE(empty.growthPrepared());
}

}  // namespace
