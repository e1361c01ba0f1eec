/*
 * Builds the surroundings of a scene test in order of dependence: device, pack, then the world
 * that refers to both. The drawing fixture adds colour and depth surfaces, which drawFrame binds
 * before it updates and renders the scene.
 */
#include "SceneFixtures.h"

#include "HiddenDevice.h"
#include "Pixels.h"
#include "ShowPack.h"

#include <string>
#include <vector>

namespace vorna::test {

void ScenePackFixture::SetUp()
{
    std::string error;
    device = createHiddenDevice(width_, height_, error);
    ASSERT_NE(device, nullptr) << error;
    const std::vector<std::uint8_t> bytes = showPackBytes();
    ASSERT_FALSE(bytes.empty()) << "the build did not write the show's pack";
    pack.load(bytes);
    world = std::make_unique<SceneWorld>(*device, pack, width_, height_);
}

void DrawnSceneFixture::SetUp()
{
    ScenePackFixture::SetUp();
    // A failed ASSERT only returns from the base SetUp, so without this check the next line could
    // use a null device.
    if (HasFatalFailure()) {
        return;
    }
    frameTarget = device->createRenderTarget(160, 120, gfx::Format::X8R8G8B8);
    frameDepth = device->createDepthStencilSurface(160, 120, gfx::Format::D24X8);
}

void DrawnSceneFixture::drawFrame(Scene& scene, float beat)
{
    device->setRenderTarget(0, frameTarget);
    device->setDepthStencilSurface(frameDepth);
    scene.update(context(), 0.02f, 0.04f, beat);
    scene.render(context(), 0.02f, 0.04f, beat);
}

std::size_t DrawnSceneFixture::litPixels(gfx::Surface& surface)
{
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(device->readSurface(surface, rgba));
    // The qualifier is needed: inside the class the plain name finds this member.
    return test::litPixels(rgba);
}

}  // namespace vorna::test
