#include "pack/ResourcePack.h"
#include "platform/os/MessageBox.h"
#include "scenes/FinaleScene.h"

#include "HiddenDevice.h"
#include "SceneWorld.h"
#include "ShowPack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace vorna;

// A render target the device refuses: the load error's one line says why, in the device's words.
TEST(RenderTargetLoadError, TheLineSaysWhyTheDeviceRefusedTheTarget)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    os::setMessageBoxMode(os::MessageBoxMode::Console);
    std::string error;
    const std::unique_ptr<gfx::Device> device = test::createHiddenDevice(64, 48, error);
    ASSERT_NE(device, nullptr) << error;

    pack::ResourcePack pack;
    pack.load(test::showPackBytes());

    // Wider than any texture this device can hold.
    const std::uint32_t width = device->capabilities().maxTextureSize + 1;
    const std::string expected = "render target \"crossfade\" of " + std::to_string(width) +
                                 "x48 could not be created: a side of " + std::to_string(width) +
                                 " pixels is over this device's limit of " +
                                 std::to_string(device->capabilities().maxTextureSize);
    const test::SceneWorld world(*device, pack, width, 48);
    FinaleScene scene;
    const LoadResult loaded = scene.load(world.context());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.code(), LoadError::resourceFailed);
    EXPECT_EQ(loaded.error().describe(), expected);
}
