/*
 * Draws small scenes on a hidden 32 by 32 device and compares single pixels read back with
 * expected colours; other tests check what buffers, resource factories, surface resolves and
 * shader builds refuse. The fixture's SetUp makes a new device for each test and each parameter
 * case, so states set in one do not reach the next. The usual path is clear, set states,
 * bindGeometry, drawIndexedPrimitive, then backBufferPixel. TearDown fails a test that leaves a GL
 * error behind, so refused calls have to stay silent in GL too.
 */
#include "DeviceFixture.h"

using namespace vorna::gfx;

namespace {

// Packed as 0xAARRGGBB, the form that clear, the vertex colours and A8R8G8B8 texels take. Pixels
// read back come as R, G, B, A bytes, hence the second set of constants: red here is redPixel
// there.
constexpr std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, black = 0xFF000000;
const DeviceFixture::Rgba redPixel{255, 0, 0, 255}, greenPixel{0, 255, 0, 255}, bluePixel{0, 0, 255, 255},
    blackPixel{0, 0, 0, 255};

}  // namespace

// A quad over the upper half of clip space lands in the first rows read back; then presents.
void drawUpperHalfAndPresent(DeviceFixture& f)
{
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_TRUE(f.device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
    // Clip-space y from 1 down to 0 maps to rows 0 to 15 of 32. The corners run clockwise, which
    // the default cull mode keeps.
    f.bindGeometry(DeviceFixture::quad(-1, 1, 1, 0, 0.5f, red), {0, 1, 2, 3}, f.colourProgram);
    ASSERT_TRUE(f.device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    // Row 2 lies inside the quad and row 29 below it, so an image read back bottom row first would
    // swap the two colours and fail both checks.
    EXPECT_EQ(f.backBufferPixel(5, 2), redPixel);
    EXPECT_EQ(f.backBufferPixel(5, 29), blackPixel);
    // The result is not checked here; a GL error raised by presenting would show in the fixture's
    // TearDown.
    f.device->present();
}

// The scene sits in a helper because the multisampled fixture has to give the same pixels.
TEST_F(DeviceFixture, ClearFillsTheBackBufferAndReadsTopRowFirst)
{
    drawUpperHalfAndPresent(*this);
}

// One drawIndexedPrimitive call and the pixels it should leave. The vertex buffer it draws from
// holds eight vertices: 0 to 3 are the green decoys, 4 to 7 the red target.
struct PrimitiveCase {
    const char* name;
    PrimitiveType type;
    std::vector<std::uint16_t> indices;
    // Added to each index after it is read, so index 0 with base 4 picks vertex 4.
    std::int32_t baseVertex;
    // Position in the index buffer where reading begins, counted in indices and not in bytes.
    std::uint32_t startIndex;
    // Counts primitives, not indices: n triangles use 3n indices as a list but n + 2 as a strip or
    // fan, and n lines use n + 1 as a line strip.
    std::uint32_t primitives;
    // Pixels expected red and black.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> covered, uncovered;
};

class PrimitiveTest : public DeviceFixture, public ::testing::WithParamInterface<PrimitiveCase> {};

// The decoys cover only pixels 8 to 23 in both directions. A draw that loses its base vertex
// therefore leaves (28, 20) black, and the case fails.
TEST_P(PrimitiveTest, DrawsWhatTheArgumentsSelect)
{
    const PrimitiveCase& c = GetParam();
    // Four decoy vertices, then a quad (top-left, top-right, bottom-right, bottom-left) whose
    // top edge runs through the centre of row 15.
    std::vector<Vertex> vertices = quad(-0.5f, 0.5f, 0.5f, -0.5f, 0.5f, green);
    // 0.03125 is 1/32, and one unit of clip space is 16 pixels, so the edge lies (1 - 1/32) * 16 =
    // 15.5 pixels from the top. A line drawn there passes through pixel centres instead of between
    // two rows.
    const std::vector<Vertex> target = quad(-1, 0.03125f, 1, -1, 0.5f, red);
    vertices.insert(vertices.end(), target.begin(), target.end());
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
    // Keeps winding out of this test, since the strip and fan cases list their corners in
    // different orders; CullTest covers winding.
    device->setRenderState(RenderState::CullMode, stateValue(CullMode::None));
    bindGeometry(vertices, c.indices, colourProgram);
    // The call has to return true when it draws and false when asked for zero primitives.
    ASSERT_EQ(device->drawIndexedPrimitive(c.type, c.baseVertex, 0, 4, c.startIndex, c.primitives), c.primitives != 0);
    for (auto [x, y] : c.covered) {
        // Each call reads the whole back buffer again, which is cheap at this size.
        EXPECT_EQ(backBufferPixel(x, y), redPixel) << "at " << x << ", " << y;
    }
    for (auto [x, y] : c.uncovered) {
        EXPECT_EQ(backBufferPixel(x, y), blackPixel) << "at " << x << ", " << y;
    }
}

// The target's diagonal runs from its top left to its bottom right corner: (28, 20) lies to the
// right of it, in the first triangle, and (3, 29) to the left, in the second. That is why the
// single triangle expects (3, 29) black. In the base vertex case the two leading 9s would become
// vertex 13, past the eight in the buffer, so they must be skipped. The lambda's names become part
// of the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Types, PrimitiveTest,
    ::testing::Values(
        // One triangle: top-left, top-right, bottom-right covers the lower-right half.
        PrimitiveCase{"TriangleList", PrimitiveType::TriangleList, {4, 5, 6}, 0, 0, 1, {{28, 20}}, {{3, 29}, {16, 5}}},
        PrimitiveCase{"TriangleStrip", PrimitiveType::TriangleStrip, {4, 5, 7, 6}, 0, 0, 2, {{28, 20}, {3, 29}}, {{16, 5}}},
        PrimitiveCase{"TriangleFan", PrimitiveType::TriangleFan, {4, 5, 6, 7}, 0, 0, 2, {{28, 20}, {3, 29}}, {{16, 5}}},
        // Indices 0..3 shifted by base vertex 4, read from index 2 on.
        PrimitiveCase{"FanWithBaseVertexAndStartIndex", PrimitiveType::TriangleFan, {9, 9, 0, 1, 2, 3}, 4, 2, 2,
                      {{28, 20}, {3, 29}}, {{16, 5}}},
        // A line along the top edge, row 15.
        PrimitiveCase{"LineStrip", PrimitiveType::LineStrip, {4, 5}, 0, 0, 1, {{16, 15}, {3, 15}}, {{16, 20}, {16, 5}}},
        PrimitiveCase{"ZeroPrimitivesDrawNothing", PrimitiveType::TriangleList, {4, 5, 6}, 0, 0, 0, {},
                      {{28, 20}, {3, 29}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The refusals must come without a GL error, or TearDown fails the test.
TEST_F(DeviceFixture, IndicesPastTheBufferAreRefused)
{
    // Four vertices but only three indices, so exactly one triangle fits.
    bindGeometry(quad(-1, 1, 1, -1, 0.5f, red), {0, 1, 2}, colourProgram);
    // Starting at index 1, a triangle needs indices 1 to 3, and the last one is missing.
    EXPECT_FALSE(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 1, 1));
    // Two triangles in a list need six indices.
    EXPECT_FALSE(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2));
    // The vertex range the arguments name must lie inside the bound vertex buffer.
    EXPECT_FALSE(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 5, 0, 1));
    // Base vertex 1 moves the named range of four vertices to 1 to 4, one past the end.
    EXPECT_FALSE(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 1, 0, 4, 0, 1));
    // A negative base is refused here because the range would begin at vertex -1.
    EXPECT_FALSE(device->drawIndexedPrimitive(PrimitiveType::TriangleList, -1, 0, 4, 0, 1));
    // The exact fit still draws, which shows that the limits above are not one too strict.
    EXPECT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 1));
}

// Depth states as raw render state values, with the colour that the centre pixel should end up
// with.
struct DepthCase {
    std::uint32_t zEnable;
    std::uint32_t zFunc;
    DeviceFixture::Rgba expected;
};

class DepthTest : public DeviceFixture, public ::testing::WithParamInterface<DepthCase> {};

// The near quad goes first on purpose: drawn last, it would be on top with or without a depth
// test, and the result would prove nothing.
TEST_P(DepthTest, NearQuadDrawnFirstHidesTheFarOneOnlyWithDepthTesting)
{
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
    device->setRenderState(RenderState::ZEnable, GetParam().zEnable);
    device->setRenderState(RenderState::ZFunc, GetParam().zFunc);
    bindGeometry(quad(-1, 1, 1, -1, 0.2f, green), {0, 1, 2, 3}, colourProgram);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    bindGeometry(quad(-1, 1, 1, -1, 0.8f, red), {0, 1, 2, 3}, colourProgram);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    EXPECT_EQ(backBufferPixel(16, 16), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(States, DepthTest,
                         ::testing::Values(DepthCase{1, stateValue(CompareFunc::LessEqual), greenPixel},
                                           DepthCase{0, stateValue(CompareFunc::LessEqual), redPixel},
                                           // Nothing lies beyond the cleared depth 1.0.
                                           DepthCase{1, stateValue(CompareFunc::Greater), blackPixel}));

// The mode names the winding that is thrown away, not the one that is kept; drawn says whether the
// triangle survives.
struct CullCase {
    CullMode mode;
    bool clockwise;
    bool drawn;
};

class CullTest : public DeviceFixture, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, CullsTheNamedWinding)
{
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
    device->setRenderState(RenderState::CullMode, stateValue(GetParam().mode));
    // Top-left, top-right, bottom-right runs clockwise on screen.
    const std::vector<std::uint16_t> order =
        GetParam().clockwise ? std::vector<std::uint16_t>{0, 1, 2} : std::vector<std::uint16_t>{0, 2, 1};
    // Swapping the last two indices turns the winding round while the triangle covers the same
    // pixels, so one sample point serves both orders.
    bindGeometry(quad(-1, 1, 1, -1, 0.5f, red), order, colourProgram);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 1));
    // This triangle fills the half above the diagonal from top left to bottom right; (28, 8) is
    // well inside it.
    EXPECT_EQ(backBufferPixel(28, 8), GetParam().drawn ? redPixel : blackPixel);
}

// The None case uses the counter-clockwise order, the one that the default mode would drop.
INSTANTIATE_TEST_SUITE_P(Modes, CullTest,
                         ::testing::Values(CullCase{CullMode::CounterClockwise, true, true},
                                           CullCase{CullMode::CounterClockwise, false, false},
                                           CullCase{CullMode::Clockwise, true, false},
                                           CullCase{CullMode::Clockwise, false, true},
                                           CullCase{CullMode::None, false, true}));

// Nothing has set these states yet: the fixture has only created the device, a vertex declaration
// and a program.
TEST_F(DeviceFixture, DefaultStatesAreDirect3Ds)
{
    EXPECT_EQ(device->getRenderState(RenderState::CullMode), stateValue(CullMode::CounterClockwise));
    EXPECT_EQ(device->getRenderState(RenderState::ZFunc), stateValue(CompareFunc::LessEqual));
    EXPECT_EQ(device->getRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(device->getRenderState(RenderState::ColorWriteEnable), ColorWrite::All);
    // Unit 3 is one that the fixture's shaders do not sample, so the defaults must hold for units
    // nobody has set up.
    EXPECT_EQ(device->getSamplerState(3, SamplerState::MinFilter), stateValue(TextureFilter::Point));
    EXPECT_EQ(device->getSamplerState(3, SamplerState::AddressV), stateValue(TextureAddress::Wrap));
}

TEST_F(DeviceFixture, AlphaBlendingMixesWithTheTarget)
{
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, blue, 1.0f, 0));
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, stateValue(Blend::SrcAlpha));
    device->setRenderState(RenderState::DestBlend, stateValue(Blend::InvSrcAlpha));
    // Alpha 0x80 is 128/255, about 0.502. Red becomes 255 * 0.502 = 128 and the blue beneath keeps
    // 255 * 0.498 = 127; the tolerance of 1 allows for rounding.
    bindGeometry(quad(-1, 1, 1, -1, 0.5f, 0x80FF0000), {0, 1, 2, 3}, colourProgram);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    const Rgba mixed = backBufferPixel(16, 16);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 127, 1);

    // Additive blending and a colour write mask on top.
    device->setRenderState(RenderState::SrcBlend, stateValue(Blend::One));
    // One plus One would drive red to 255 as well, so red staying at 128 shows that the write mask
    // holds while green rises from 0 to 255.
    device->setRenderState(RenderState::DestBlend, stateValue(Blend::One));
    device->setRenderState(RenderState::ColorWriteEnable, ColorWrite::Green | ColorWrite::Alpha);
    // This quad has the same depth as the first one; the default LessEqual comparison lets equal
    // depths through.
    bindGeometry(quad(-1, 1, 1, -1, 0.5f, 0xFFFFFFFF), {0, 1, 2, 3}, colourProgram);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    const Rgba added = backBufferPixel(16, 16);
    EXPECT_NEAR(added.r, 128, 1);
    EXPECT_EQ(added.g, 255);
}

TEST_F(DeviceFixture, RenderTargetsSwapAndRestoreInsideAFrame)
{
    // Both surfaces are kept so that they can be put back after the switch to the texture.
    const SurfacePtr backBuffer = device->getRenderTarget(0);
    const SurfacePtr depth = device->getDepthStencilSurface();
    ASSERT_EQ(backBuffer, device->backBuffer());
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, green, 1.0f, 0));

    // Width and height differ so that a mix-up of the two shows in the viewport and in the
    // read-back size.
    const TexturePtr texture = device->createTexture(16, 8, 1, Usage::RenderTarget, Format::A8R8G8B8);
    ASSERT_TRUE(texture);
    const SurfacePtr surface = texture->surfaceLevel(0);
    // Asking twice for one level has to give the same surface object, so surfaces can be compared
    // by pointer.
    EXPECT_EQ(surface, texture->surfaceLevel(0));
    ASSERT_TRUE(device->setRenderTarget(0, surface));
    // Changing the target resets the viewport to the whole new target; code that wants a smaller
    // one must set it afterwards.
    EXPECT_EQ(device->getViewport(), (Viewport{0, 0, 16, 8, 0.0f, 1.0f}));
    device->setDepthStencilSurface(nullptr);
    ASSERT_TRUE(device->clear(ClearFlag::Target, red, 1.0f, 0));
    // With no depth surface set, a depth clear is refused instead of being ignored.
    EXPECT_FALSE(device->clear(ClearFlag::ZBuffer, red, 1.0f, 0));

    ASSERT_TRUE(device->setRenderTarget(0, backBuffer));
    device->setDepthStencilSurface(depth);
    EXPECT_EQ(device->getViewport().width, size);

    // Still green, so the red clear went to the texture alone. The corner is checked because it
    // lies outside the 16 by 8 area.
    EXPECT_EQ(backBufferPixel(31, 31), greenPixel);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->readSurface(*surface, rgba));
    ASSERT_EQ(rgba.size(), 16u * 8u * 4u);
    // The last argument is the row width of this surface: the pixel starts at byte (7 * 16 + 15) *
    // 4 = 508 of 512. The default width of 32 would read past the end.
    EXPECT_EQ(pixel(rgba, 15, 7, 16), redPixel);
}

TEST_F(DeviceFixture, TextureRenderedIntoSamplesUpright)
{
    const TexturePtr texture = device->createTexture(16, 16, 1, Usage::RenderTarget, Format::X8R8G8B8);
    ASSERT_TRUE(device->setRenderTarget(0, texture->surfaceLevel(0)));
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, blue, 1.0f, 0));
    // Red above blue makes the image differ from top to bottom, so a flipped texture would be
    // noticed.
    bindGeometry(quad(-1, 1, 1, 0, 0.5f, red), {0, 1, 2, 3}, colourProgram);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));

    // The texture must stop being the render target before it is sampled; GL leaves reading from
    // the texture being drawn into undefined.
    ASSERT_TRUE(device->setRenderTarget(0, device->backBuffer()));
    // Texture coordinates run as Direct3D's: v = 0 is the top of what was rendered.
    drawTextured(texture);
    EXPECT_EQ(backBufferPixel(10, 3), redPixel);
    EXPECT_EQ(backBufferPixel(10, 28), bluePixel);
}

TEST_F(DeviceFixture, TextureLocksKeepContentsAndUseDirect3DLayout)
{
    const TexturePtr texture = device->createTexture(2, 2, 1, Usage::Dynamic, Format::A8R8G8B8);
    LockedRect rect = texture->lock(0);
    ASSERT_NE(rect.bits, nullptr);
    // Two texels of four bytes, with no padding between rows, which lets the memcpy below fill
    // both rows in one go.
    EXPECT_EQ(rect.pitch, 8u);
    const std::uint32_t zeros[4] = {};
    EXPECT_EQ(std::memcmp(rect.bits, zeros, sizeof zeros), 0) << "a new texture holds zeros";
    const std::uint32_t texels[4] = {red, green, blue, 0x80FFFFFF};
    std::memcpy(rect.bits, texels, sizeof texels);
    texture->unlock(0);

    rect = texture->lock(0);
    EXPECT_EQ(std::memcmp(rect.bits, texels, sizeof texels), 0);
    texture->unlock(0);

    drawTextured(texture);
    // Each texel covers 16 by 16 pixels, so (4, 4), (28, 4) and (4, 28) fall in texels 0, 1 and 2.
    // The half-transparent fourth is checked only through the second lock.
    EXPECT_EQ(backBufferPixel(4, 4), redPixel);
    EXPECT_EQ(backBufferPixel(28, 4), greenPixel);
    EXPECT_EQ(backBufferPixel(4, 28), bluePixel);

    // What was drawn into a texture is what a lock sees, and what its mips are rebuilt from.
    const SurfacePtr backBuffer = device->getRenderTarget(0);
    // Zero levels asks for the full chain: 4, 2 and 1 pixels wide, so level 2 is the last.
    const TexturePtr target = device->createTexture(4, 4, 0, Usage::RenderTarget, Format::A8R8G8B8);
    ASSERT_TRUE(device->setRenderTarget(0, target->surfaceLevel(0)));
    ASSERT_TRUE(device->clear(ClearFlag::Target, blue, 1.0f, 0));
    ASSERT_TRUE(device->setRenderTarget(0, backBuffer));
    target->generateMipmaps();
    // Level 0 shows that a lock fetches what was drawn, and level 2 that the smaller levels were
    // rebuilt from it.
    for (std::uint32_t level : {0u, 2u}) {
        rect = target->lock(level);
        std::uint32_t first = 0;
        std::memcpy(&first, rect.bits, sizeof first);
        EXPECT_EQ(first, blue) << "level " << level;
        target->unlock(level);
    }
}

TEST_F(DeviceFixture, SamplerStatesSelectAddressingAndFilters)
{
    // A 2x1 texture, red then blue, drawn with coordinates 0..2 across the screen.
    const TexturePtr texture = device->createTexture(2, 1, 1, 0, Format::A8R8G8B8);
    const std::uint32_t texels[2] = {red, blue};
    texture->upload(0, reinterpret_cast<const std::uint8_t*>(texels));
    device->setTexture(0, texture);
    const auto shader = program("fragColour = texture(tex2, vec2(vTex.x * 2.0, 0.5));");
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
    bindGeometry(quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3}, shader);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    // Pixel 20 has its centre at 20.5 / 32 * 2 = 1.28. Wrapping takes that to 0.28, in the red
    // texel; clamping takes it to the edge, which is blue.
    EXPECT_EQ(backBufferPixel(20, 16), redPixel) << "wrap repeats the texture";

    // Sampler changes have to reach the next draw without binding the texture or geometry again.
    device->setSamplerState(0, SamplerState::AddressU, stateValue(TextureAddress::Clamp));
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    EXPECT_EQ(backBufferPixel(20, 16), bluePixel) << "clamp repeats the edge";
    // Pixel 8 samples at 0.53, just inside the blue texel, so point filtering gives pure blue.
    EXPECT_EQ(backBufferPixel(8, 16), bluePixel) << "point filtering";

    device->setSamplerState(0, SamplerState::MagFilter, stateValue(TextureFilter::Linear));
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    // At 0.53 linear filtering mixes about 44% red with 56% blue, roughly 112 and 143. The bound
    // of 60 asks for a clear share of both without fixing the exact weights.
    const Rgba filtered = backBufferPixel(8, 16);
    EXPECT_GT(filtered.r, 60);
    EXPECT_GT(filtered.b, 60);
}

TEST_F(DeviceFixture, VolumeTextureSamplesBySlice)
{
    const VolumeTexturePtr volume = device->createVolumeTexture(2, 2, 2, 1, Usage::Dynamic, Format::A8R8G8B8);
    ASSERT_TRUE(volume);
    const LockedBox box = volume->lock(0);
    ASSERT_NE(box.bits, nullptr);
    EXPECT_EQ(box.rowPitch, 8u);
    // A slice is two rows of 8 bytes.
    EXPECT_EQ(box.slicePitch, 16u);
    for (std::uint32_t z = 0; z < 2; ++z) {
        for (std::uint32_t i = 0; i < 4; ++i) {
            const std::uint32_t value = z == 0 ? red : green;
            // Running i over all four texels of a slice crosses from one row to the next, which
            // works because the row pitch has no padding.
            std::memcpy(box.bits + z * box.slicePitch + i * 4, &value, 4);
        }
    }
    volume->unlock(0);
    // Unit 1, because the fixture's shaders read tex3 from there and tex2 from unit 0.
    device->setTexture(1, volume);
    // 0.25 and 0.75 are the centres of the two slices, so the left half of the screen shows slice
    // 0 and the right half slice 1.
    const auto shader = program("fragColour = texture(tex3, vec3(vTex.xy, vTex.x < 0.5 ? 0.25 : 0.75));");
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
    bindGeometry(quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3}, shader);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    EXPECT_EQ(backBufferPixel(4, 16), redPixel);
    EXPECT_EQ(backBufferPixel(28, 16), greenPixel);
}

TEST_F(DeviceFixture, BuffersKeepContentsAndRefuseRangesOutside)
{
    const VertexBufferPtr buffer = device->createVertexBuffer(16, Usage::Dynamic);
    // The arguments are offset and size in bytes. The pointer returned is already at the offset,
    // so bytes[0] is byte 4 of the buffer, as the full lock below confirms.
    auto* bytes = static_cast<std::uint8_t*>(buffer->lock(4, 4));
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 42;
    buffer->unlock();
    EXPECT_EQ(static_cast<std::uint8_t*>(buffer->lock())[4], 42);
    buffer->unlock();
    // 12 + 8 = 20 reaches past the 16 bytes, so the lock gives null instead of a shortened range.
    EXPECT_EQ(buffer->lock(12, 8), nullptr);
    EXPECT_EQ(device->createVertexBuffer(0, 0), nullptr);
}

// A refused resource comes with the reason, measured against this device's own limits.
TEST_F(DeviceFixture, FactoriesSayWhyTheyMadeNothing)
{
    const Capabilities& caps = device->capabilities();
    // One past each limit is the smallest size that must be refused, whatever the limits of the
    // device running the test.
    const std::uint32_t overTexture = caps.maxTextureSize + 1, overTarget = caps.maxRenderTargetSize + 1;
    const std::string over = " pixels is over this device's limit of ";
    struct Case {
        std::string reason;
        std::string expected;
    };
    // Each row breaks one rule and keeps its other arguments valid, so the reason can only be
    // about that rule. The texts use the device's own format names, such as RGBX8 for X8R8G8B8.
    const Case cases[] = {
        {device->createTexture(overTexture, 4, 1, 0, Format::A8R8G8B8).reason(),
         "a side of " + std::to_string(overTexture) + over + std::to_string(caps.maxTextureSize)},
        {device->createTexture(0, 4, 1, Usage::RenderTarget, Format::X8R8G8B8).reason(),
         "a side of 0 pixels is not allowed"},
        {device->createTexture(4, 4, 1, Usage::RenderTarget, Format::Dxt1).reason(),
         "DXT1 is compressed and cannot be rendered into"},
        {device->createVolumeTexture(4, 4, caps.maxVolumeTextureSize + 1, 1, 0, Format::A8R8G8B8).reason(),
         "a side of " + std::to_string(caps.maxVolumeTextureSize + 1) + over +
             std::to_string(caps.maxVolumeTextureSize)},
        {device->createRenderTarget(4, overTarget, Format::X8R8G8B8).reason(),
         "a side of " + std::to_string(overTarget) + over + std::to_string(caps.maxRenderTargetSize)},
        {device->createRenderTarget(4, 4, Format::X8R8G8B8, caps.maxMultisample * 2).reason(),
         std::to_string(caps.maxMultisample * 2) + " samples are over this device's limit of " +
             std::to_string(caps.maxMultisample)},
        {device->createDepthStencilSurface(4, 4, Format::X8R8G8B8).reason(), "RGBX8 is not a depth format"},
        {device->createIndexBuffer(0, 0, IndexFormat::Index16).reason(), "a buffer of 0 bytes is not allowed"},
        {device->createConstantBuffer(0).reason(), "a buffer of 0 bytes is not allowed"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].reason, cases[i].expected) << "case " << i;
    }
    // The counterpart: a resource that was made carries an empty reason.
    const Created<Texture> made = device->createTexture(4, 4, 1, Usage::RenderTarget, Format::X8R8G8B8);
    EXPECT_TRUE(made);
    EXPECT_EQ(made.reason(), "");
}

// A float target the device cannot draw into falls back to 8 bits a channel, never to nothing
// (the browser tests hide the float extensions to see that side).
TEST_F(DeviceFixture, FloatRenderTargetsAreFloatWhereTheDeviceCanRenderThem)
{
    const TexturePtr texture = device->createTexture(8, 8, 1, Usage::RenderTarget, Format::A16B16G16R16F);
    ASSERT_NE(texture, nullptr);
    // The format reports what was really created, not what was asked for, so callers can tell when
    // they got the fallback.
    EXPECT_EQ(texture->format(), device->capabilities().floatRenderTargets ? Format::A16B16G16R16F : Format::A8R8G8B8);
    ASSERT_TRUE(device->setRenderTarget(0, texture->surfaceLevel(0)));
    ASSERT_TRUE(device->clear(ClearFlag::Target, green, 1.0f, 0));
    std::vector<std::uint8_t> rgba;
    // The read-back is 8-bit RGBA for a float surface too, so the same pixel constants serve both
    // outcomes.
    ASSERT_TRUE(device->readSurface(*texture->surfaceLevel(0), rgba));
    EXPECT_EQ(pixel(rgba, 3, 3, 8), greenPixel);
}

class MultisampleFixture : public DeviceFixture {
public:
    // SetUp asks for this value while it creates the device; by then the object is fully
    // constructed, so the override takes effect.
    std::uint32_t multisample() const override { return 4; }
};

TEST_F(MultisampleFixture, MultisampledBackBufferResolvesAndItsDepthServesPlainTargets)
{
    ASSERT_GE(device->capabilities().maxMultisample, 4u);
    EXPECT_EQ(device->backBuffer()->samples(), 4u);
    drawUpperHalfAndPresent(*this);

    // A single-sampled texture target with the multisampled automatic depth surface still set.
    const TexturePtr texture = device->createTexture(8, 8, 1, Usage::RenderTarget, Format::X8R8G8B8);
    // GL does not accept a framebuffer whose attachments differ in sample count, so the device has
    // to pair this target with a depth buffer that matches it.
    ASSERT_TRUE(device->setRenderTarget(0, texture->surfaceLevel(0)));
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
    bindGeometry(quad(-1, 1, 1, -1, 0.2f, green), {0, 1, 2, 3}, colourProgram);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    // The far quad must lose to the near one, which shows that depth is really tested here and not
    // silently left out.
    bindGeometry(quad(-1, 1, 1, -1, 0.8f, red), {0, 1, 2, 3}, colourProgram);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->readSurface(*texture->surfaceLevel(0), rgba));
    EXPECT_EQ(pixel(rgba, 4, 4, 8), greenPixel);
}

// A slanted edge drawn into a multisampled target (its depth multisampled too) and resolved into
// a texture leaves pixels part way between the two colours along it; drawn single-sampled, every
// pixel is one colour or the other.
TEST_F(DeviceFixture, ResolvingAMultisampledTargetSmoothsEdges)
{
    ASSERT_GE(device->capabilities().maxMultisample, 4u);
    device->setRenderState(RenderState::CullMode, stateValue(CullMode::None));
    for (const std::uint32_t samples : {0u, 4u}) {
        SCOPED_TRACE(std::to_string(samples) + " samples");
        const TexturePtr texture = device->createTexture(size, size, 1, Usage::RenderTarget, Format::X8R8G8B8);
        ASSERT_TRUE(texture);
        const SurfacePtr resolved = texture->surfaceLevel(0);
        // In the single-sampled pass the triangle goes straight into the texture, and no resolve
        // is needed.
        SurfacePtr target = resolved;
        if (samples > 1) {
            const Created<Surface> made = device->createRenderTarget(size, size, Format::X8R8G8B8, samples);
            ASSERT_TRUE(made) << made.reason();
            target = made;
        }
        ASSERT_TRUE(device->setRenderTarget(0, target));
        ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
        // The slanted edge runs from the top right corner to the left side at (1 + 0.3) * 16 =
        // 20.8 pixels down. It crosses all 32 columns at a slope that keeps it off the pixel grid.
        bindGeometry({{-1, 1, 0.5f, 1, red, 0, 0, 0, 0},
                      {1, 1, 0.5f, 1, red, 0, 0, 0, 0},
                      {-1, -0.3f, 0.5f, 1, red, 0, 0, 0, 0}},
                     {0, 1, 2}, colourProgram);
        ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 1));
        if (target != resolved) {
            ASSERT_TRUE(device->resolveSurface(*target, *resolved));
        }
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(device->readSurface(*resolved, rgba));
        EXPECT_EQ(pixel(rgba, 1, 1), redPixel);
        EXPECT_EQ(pixel(rgba, size - 2, size - 2), blackPixel);
        std::uint32_t partial = 0;
        for (std::uint32_t y = 0; y < size; ++y) {
            for (std::uint32_t x = 0; x < size; ++x) {
                const Rgba c = pixel(rgba, x, y);
                // Only red and black are involved, so green or blue anywhere would mean that the
                // resolve mixed in something else.
                EXPECT_EQ(c.g + c.b, 0) << "at " << x << ", " << y;
                // Counts pixels that are neither full red nor black, the ones that the edge covers
                // in part.
                partial += c.r > 0 && c.r < 255 ? 1 : 0;
            }
        }
        if (samples > 1) {
            // Half the columns is a deliberately loose bound, since sample positions differ
            // between devices.
            EXPECT_GE(partial, size / 2);
        } else {
            EXPECT_EQ(partial, 0u);
        }
    }
    ASSERT_TRUE(device->setRenderTarget(0, device->backBuffer()));
}

TEST_F(DeviceFixture, ResolveRefusesSurfacesThatDoNotMatch)
{
    // The texture handle is gone after this line, so the surface has to stay usable without it.
    const SurfacePtr target = device->createTexture(8, 8, 1, Usage::RenderTarget, Format::X8R8G8B8)->surfaceLevel(0);
    const SurfacePtr multisampled = device->createRenderTarget(8, 8, Format::X8R8G8B8, 4);
    struct Case {
        const char* what;
        SurfacePtr source, target;
    };
    // Each pair differs in one respect from the matching pair resolved at the end of the test.
    const Case cases[] = {
        {"another size", device->createRenderTarget(16, 8, Format::X8R8G8B8, 4), target},
        {"another format", device->createRenderTarget(8, 8, Format::A8R8G8B8, 4), target},
        {"a depth source", device->createDepthStencilSurface(8, 8, Format::D24S8, 4), target},
        {"a multisampled target", multisampled, device->createRenderTarget(8, 8, Format::X8R8G8B8, 4)},
    };
    for (const Case& c : cases) {
        // Makes sure that both surfaces exist, so that a false result below comes from the
        // mismatch.
        ASSERT_TRUE(c.source && c.target) << c.what;
        EXPECT_FALSE(device->resolveSurface(*c.source, *c.target)) << c.what;
    }
    // The matching pair has to succeed, or the refusals above would prove nothing.
    EXPECT_TRUE(device->resolveSurface(*multisampled, *target));
}

// A program that fails names the stage that failed and the compiler's words, or the linker's.
TEST_F(DeviceFixture, ProgramFailuresNameTheirStage)
{
#if VORNA_GLES
    const std::string header = "#version 300 es\nprecision highp float;\n";
#else
    const std::string header = "#version 450\n";
#endif
    // Passes a vec4 named shade to the fragment stage. The link case declares it as vec3 instead:
    // both stages compile alone, and the mismatch appears only when they are joined.
    const std::string vertex = header + "in vec4 position;\nout vec4 shade;\nvoid main() { gl_Position = position; shade = position; }\n";
    const std::string fragment = header + "in vec4 shade;\nout vec4 colour;\nvoid main() { colour = shade; }\n";
    const struct {
        std::string vertex, fragment, expected;
    } cases[] = {
        {header + "void main() { gl_Position = undeclared; }\n", fragment, "vertex shader: "},
        {vertex, header + "out vec4 colour;\nvoid main() { colour = 1.0 +; }\n", "fragment shader: "},
        {vertex, header + "in vec3 shade;\nout vec4 colour;\nvoid main() { colour = vec4(shade, 1.0); }\n", "link: "},
    };
    // Built at once, and prepared ahead (the outcome then reaches the later create).
    for (const bool prepared : {false, true}) {
        if (prepared) {
            // Preparing reports nothing by itself. The good program is queued ahead of the failing
            // ones, so their errors must not spill over to it.
            device->prepareShaderProgram(vertex, fragment);
            for (const auto& c : cases) {
                device->prepareShaderProgram(c.vertex, c.fragment);
            }
        }
        std::string log;
        ASSERT_TRUE(device->createShaderProgram(vertex, fragment, log)) << log;
        for (const auto& c : cases) {
            // Emptied so that the message of the previous case cannot satisfy the checks.
            log.clear();
            EXPECT_FALSE(device->createShaderProgram(c.vertex, c.fragment, log)) << c.expected;
            // rfind with position 0 can match only at the start, so this tests for the prefix.
            EXPECT_EQ(log.rfind(c.expected, 0), 0u) << log;
            EXPECT_GT(log.size(), c.expected.size() + 5) << "the compiler's or linker's own words";
        }
    }
}

TEST_F(DeviceFixture, PreparedProgramsDrawAndLeftoversAreReleased)
{
    const std::string body = "fragColour = vec4(0.0, 1.0, 0.0, 1.0);";
    // Same sources as program(body) builds below, so that call asks for the program prepared here.
    device->prepareShaderProgram(vertexSource(), fragmentSource(body));
    // Never asked for again, so it is still waiting when the prepared programs are dropped.
    device->prepareShaderProgram(vertexSource(), fragmentSource("fragColour = vec4(1.0);"));
    const ShaderProgramPtr shader = program(body);
    ASSERT_TRUE(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, black, 1.0f, 0));
    // The vertex colour is 0, so the green read back can only come from the prepared shader.
    bindGeometry(quad(-1, 1, 1, -1, 0.5f, 0), {0, 1, 2, 3}, shader);
    ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::TriangleFan, 0, 0, 4, 0, 2));
    EXPECT_EQ(backBufferPixel(16, 16), greenPixel);
    // Releases the unclaimed program while the claimed one is still bound; TearDown then checks
    // that no GL error followed.
    device->dropPreparedPrograms();
}
